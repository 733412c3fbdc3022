"""Pieces shared by the znt command-line tests: sentences built with their
checksums, and a reader of the 8-bit PNG images znt writes."""
import struct
import zlib


def complete(body: bytes) -> bytes:
    """`body` from its "$" with "*hh" and CR LF added."""
    value = 0
    for b in body[1:]:
        value ^= b
    return body + b"*%02X\r\n" % value


def ping_111(upper: int, lower: int) -> bytes:
    """A ping whose first half of samples has amplitude `upper`, the rest `lower`."""
    payload = bytes([upper * 17]) * 100 + bytes([lower * 17]) * 100
    return complete(b"$PTLX,111,A,7,123,M,50,35,0," + payload)


def zoom_121(amplitude: int) -> bytes:
    return complete(b"$PTLX,121,A,3,100,250," + bytes([amplitude * 17]) * 200)


def text_152(text: bytes) -> bytes:
    return complete(b"$PTLX,152,10/12/04,10:30:07," + text + b",")


def read_png(path, colour_type):
    """(width, height, palette, rows) of an unfiltered 8-bit PNG of the given
    colour type (0 grey, 3 palette); the palette is None for grey."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "signature"
    pos, idat, palette = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc, = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        assert zlib.crc32(kind + body) == crc, f"crc of {kind}"
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert (depth, colour) == (8, colour_type), "8-bit image of the expected kind"
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    assert len(raw) == height * (width + 1), "row count matches the header"
    rows = []
    for y in range(height):
        line = raw[y * (width + 1):(y + 1) * (width + 1)]
        assert line[0] == 0, "no filter"
        rows.append(line[1:])
    return width, height, palette, rows
