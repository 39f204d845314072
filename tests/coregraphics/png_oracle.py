#!/usr/bin/env python3
"""An independent PNG reader and writer for the Core Graphics tests.

  png_oracle.py decode FILE        prints "W H" and then each pixel as
                                   straight RGBA hex, one row a line
  png_oracle.py header FILE        prints the colour type and, in order of
                                   first use, the rows' filter types
  png_oracle.py encode KIND FILE   writes a test file of KIND and prints its
                                   pixels as premultiplied RGBA hex, one row
                                   a line

Only Python's zlib and struct are used, so the tests do not check libpng
against itself.
"""
import struct
import sys
import zlib


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


# `extra` holds chunks to put before the image data, or a pair of chunks
# before it and chunks after it.
def write_png(path, width, height, depth, colour, rows, extra=b""):
    before, after = extra if isinstance(extra, tuple) else (extra, b"")
    raw = b"".join(b"\x00" + row for row in rows)
    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 0))
    data += before
    data += chunk(b"IDAT", zlib.compress(raw))
    data += after
    data += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def premultiplied(r, g, b, a):
    return "%02x%02x%02x%02x" % tuple([(c * a + 127) // 255 for c in (r, g, b)] + [a])


# Each kind: width, height, depth, colour type, rows of bytes, extra chunks,
# and the pixels it holds as straight RGBA.
def kinds():
    yield "grey1", 8, 1, 1, 0, [bytes([0b10110000])], b"", \
        [[(v, v, v, 255) for v in (255, 0, 255, 255, 0, 0, 0, 0)]]
    yield "grey8", 2, 2, 8, 0, [bytes([0, 128]), bytes([200, 255])], b"", \
        [[(0, 0, 0, 255), (128, 128, 128, 255)], [(200, 200, 200, 255), (255,) * 4]]
    yield "greyalpha8", 2, 1, 8, 4, [bytes([255, 128, 100, 0])], b"", \
        [[(255, 255, 255, 128), (100, 100, 100, 0)]]
    yield "rgb8", 2, 1, 8, 2, [bytes([255, 0, 0, 1, 2, 3])], b"", \
        [[(255, 0, 0, 255), (1, 2, 3, 255)]]
    yield "rgba8", 2, 2, 8, 6, [bytes([255, 0, 0, 128, 0, 255, 0, 255]),
                                 bytes([0, 0, 255, 64, 10, 20, 30, 0])], b"", \
        [[(255, 0, 0, 128), (0, 255, 0, 255)], [(0, 0, 255, 64), (10, 20, 30, 0)]]
    palette = chunk(b"PLTE", bytes([255, 0, 0, 0, 255, 0, 0, 0, 255]))
    palette += chunk(b"tRNS", bytes([255, 128]))
    yield "palette", 3, 1, 8, 3, [bytes([0, 1, 2])], palette, \
        [[(255, 0, 0, 255), (0, 255, 0, 128), (0, 0, 255, 255)]]
    # 16-bit samples scaled to 8 bits, rounding: 0x8080 → 0x80, 0x00FF → 1.
    yield "rgb16", 1, 1, 16, 2, [bytes([0x80, 0x80, 0x00, 0xFF, 0xFF, 0xFF])], b"", \
        [[(0x80, 1, 255, 255)]]
    yield "rgba16", 1, 1, 16, 6, [bytes([0xFF, 0xFF, 0, 0, 0, 0, 0x80, 0x00])], b"", \
        [[(255, 0, 0, 0x80)]]
    yield "greytrns", 2, 1, 8, 0, [bytes([7, 9])], chunk(b"tRNS", bytes([0, 7])), \
        [[(7, 7, 7, 0), (9, 9, 9, 255)]]
    # RGB whose tRNS names the colour (1, 2, 3) transparent.
    yield "rgbtrns", 2, 1, 8, 2, [bytes([1, 2, 3, 4, 5, 6])], \
        chunk(b"tRNS", struct.pack(">HHH", 1, 2, 3)), [[(1, 2, 3, 0), (4, 5, 6, 255)]]
    # Ancillary chunks that leave the samples as they are: gamma 1/2.2, a
    # text, a background colour, a text after the image data, and a private
    # chunk no decoder knows.
    two = [bytes([10, 20, 30, 200, 100, 0])]
    two_pixels = [[(10, 20, 30, 255), (200, 100, 0, 255)]]
    yield "gama", 2, 1, 8, 2, two, chunk(b"gAMA", struct.pack(">I", 45455)), two_pixels
    yield "text", 2, 1, 8, 2, two, chunk(b"tEXt", b"Title\x00Two pixels"), two_pixels
    yield "bkgd", 2, 1, 8, 2, two, chunk(b"bKGD", struct.pack(">HHH", 255, 0, 255)), two_pixels
    yield "textafter", 2, 1, 8, 2, two, (b"", chunk(b"tEXt", b"Comment\x00after")), two_pixels
    yield "private", 2, 1, 8, 2, two, chunk(b"prIv", b"anything"), two_pixels


def encode(kind, path):
    for name, w, h, depth, colour, rows, extra, pixels in kinds():
        if name == kind:
            write_png(path, w, h, depth, colour, rows, extra)
            for row in pixels:
                print("".join(premultiplied(*p) for p in row))
            return 0
    print("unknown kind " + kind, file=sys.stderr)
    return 2


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def decode(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "signature"
    pos, idat, header, kinds_seen = 8, b"", None, []
    while pos < len(data):
        length, = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        crc, = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        assert zlib.crc32(kind + body) == crc, "crc"
        kinds_seen.append(kind.decode())
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    w, h, depth, colour, _, _, interlace = header
    assert depth == 8 and interlace == 0, "only what the encoder writes"
    channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour]
    raw = zlib.decompress(idat)
    stride = w * channels
    prev = bytearray(stride)
    print(w, h, ",".join(kinds_seen))
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            line[i] = (line[i] + [0, a, b, (a + b) // 2, paeth(a, b, c)][f]) & 0xFF
        out = []
        for x in range(w):
            p = line[x * channels:(x + 1) * channels]
            rgba = {1: lambda: (p[0], p[0], p[0], 255), 2: lambda: (p[0], p[0], p[0], p[1]),
                    3: lambda: (p[0], p[1], p[2], 255), 4: lambda: tuple(p)}[channels]()
            out.append("%02x%02x%02x%02x" % rgba)
        print("".join(out))
        prev = line
    return 0


def header(path):
    data = open(path, "rb").read()
    pos, idat, ihdr = 8, b"", None
    while pos < len(data):
        length, = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        if kind == b"IHDR":
            ihdr = struct.unpack(">IIBBBBB", data[pos + 8:pos + 8 + length])
        elif kind == b"IDAT":
            idat += data[pos + 8:pos + 8 + length]
        pos += 12 + length
    w, h, _, colour = ihdr[:4]
    stride = w * {0: 1, 2: 3, 4: 2, 6: 4}[colour] + 1
    raw = zlib.decompress(idat)
    filters = []
    for y in range(h):
        if raw[y * stride] not in filters:
            filters.append(raw[y * stride])
    print("colour", colour, "filters", ",".join(str(f) for f in filters))
    return 0


if __name__ == "__main__":
    if sys.argv[1] == "decode":
        sys.exit(decode(sys.argv[2]))
    if sys.argv[1] == "header":
        sys.exit(header(sys.argv[2]))
    sys.exit(encode(sys.argv[2], sys.argv[3]))
