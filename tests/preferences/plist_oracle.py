"""Reads a property-list file with Python's plistlib and prints its contents
as canonical JSON (sorted keys; bytes as {"data": base64}; dates as
{"date": ISO text}), so that a test compares what an independent reader
finds in the files the Preferences framework writes."""
import base64
import datetime
import json
import plistlib
import sys


def plain(value):
    if isinstance(value, dict):
        return {k: plain(v) for k, v in value.items()}
    if isinstance(value, list):
        return [plain(v) for v in value]
    if isinstance(value, bytes):
        return {"data": base64.b64encode(value).decode()}
    if isinstance(value, datetime.datetime):
        return {"date": value.isoformat()}
    return value


with open(sys.argv[1], "rb") as f:
    print(json.dumps(plain(plistlib.load(f)), sort_keys=True))
