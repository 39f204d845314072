#!/usr/bin/env python3
"""Python's plistlib as an independent oracle for the property-list tests.

  plistlib_fixtures.py write DIR    writes edges.xml, edges.bin, small.xml and
                                    small.bin, holding the values below
  plistlib_fixtures.py check FILE   reads FILE (either encoding) and exits 0
                                    when it holds exactly the edge values
"""
import datetime
import math
import plistlib
import sys

BIG_DATA = bytes((i * 7 + 3) % 256 for i in range(2 << 20))


def edges():
    return {
        "int64min": -(2**63),
        "int64max": 2**63 - 1,
        "above_int64": 2**63,
        "uint64max": 2**64 - 1,
        "zero": 0,
        "minus_one": -1,
        "negative_zero": -0.0,
        "infinity": math.inf,
        "negative_infinity": -math.inf,
        "nan": math.nan,
        "tiny": 5e-324,
        "huge": -1.7976931348623157e308,
        "tenth": 0.1,
        "year1": datetime.datetime(1, 1, 1),
        "year1900": datetime.datetime(1900, 1, 1, 12, 30, 15),
        "year2100": datetime.datetime(2100, 1, 1),
        "year9999": datetime.datetime(9999, 12, 31, 23, 59, 59),
        "reference": datetime.datetime(2001, 1, 1),
        "empty_data": b"",
        "big_data": BIG_DATA,
        "empty_string": "",
        "non_bmp": "moon \U0001F319 g\u00fc \u4e2d \U00010348",
        "markup": "a < b && c > \"d\" 'e' ]]>",
        "\U0001F319 key": True,
        "list": [True, False, [], {}, [1, [2, [3]]]],
        "nested": {"inner": {"deeper": "x"}},
    }


def small():
    value = edges()
    del value["big_data"]
    return value


def same(a, b):
    if isinstance(a, float) and isinstance(b, float):
        if math.isnan(a) or math.isnan(b):
            return math.isnan(a) and math.isnan(b)
        return a == b and math.copysign(1, a) == math.copysign(1, b)
    if type(a) is not type(b):
        return False
    if isinstance(a, dict):
        return a.keys() == b.keys() and all(same(a[k], b[k]) for k in a)
    if isinstance(a, list):
        return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    return a == b


def main():
    if sys.argv[1] == "write":
        folder = sys.argv[2]
        for name, value in (("edges", edges()), ("small", small())):
            for suffix, fmt in (("xml", plistlib.FMT_XML), ("bin", plistlib.FMT_BINARY)):
                with open(f"{folder}/{name}.{suffix}", "wb") as out:
                    plistlib.dump(value, out, fmt=fmt, sort_keys=False)
        return 0
    with open(sys.argv[2], "rb") as file:
        value = plistlib.load(file)
    expected = edges()
    for key in expected.keys() | value.keys():
        if key not in value or key not in expected or not same(value[key], expected[key]):
            print(f"mismatch at {key!r}: {value.get(key)!r:.80}", file=sys.stderr)
            return 1
    return 0


sys.exit(main())
