#!/usr/bin/env python3
"""Writes the small record files used by the znt command-line tests.

Run from anywhere: python3 make_znt_fixtures.py [OUTPUT_DIR] (default: this
script's folder). The files are committed; rerun only to change them.
"""
import os
import sys


def checksum(body: bytes) -> int:
    value = 0
    for b in body[1:]:
        value ^= b
    return value


def complete(body: bytes) -> bytes:
    """Star, two upper-case hex digits and CR LF over every byte after '$'."""
    return body + b"*%02X\r\n" % checksum(body)


def ping_111(depth_x10: int, range_: int, gain: int, payload: bytes) -> bytes:
    assert len(payload) == 200
    return complete(b"$PTLX,111,A,7,%d,M,%d,%d,0," % (depth_x10, range_, gain) + payload)


def zoom(msg_id: int, offset_x10: int, range_x10: int, payload: bytes) -> bytes:
    assert len(payload) == 200
    skipped = b"Z" if msg_id == 161 else b""
    return complete(b"$PTLX,%d,A,3,%d,%d," % (msg_id, offset_x10, range_x10) + skipped + payload)


# Payload bytes may be anything but the pair CR LF: ',', '*', NUL, '$', a lone
# CR or LF, and the upper half of the byte range.
AWKWARD = bytes([0x2C, 0x2A, 0x00, 0x24, 0x0D, 0x41, 0x0A, 0xFF, 0x80, 0x22]) * 20

HEADER = [
    complete(b"$PTLX,101,!,HW 2.1,FW 3.04,"),
    complete(b"$PTLX,103,B,0,0,1,0,0,1,0,"),
    complete(b"$PTLX,105,C,0,50,0,35,35,0,A,"),
]
POSITION = b"$PTLX,151,10/12/04,10:30:05.98, 41.500000000,-71.250000000,123.4,12.3,*33\r\n"
TEXT = b"$PTLX,152,10/12/04,10:30:07,Buoy 3  port side,*19\r\n"
# A text record with bytes that JSON must escape: quote, backslash, 0x01, 0xE9.
ODD_TEXT = complete(b'$PTLX,152,10/13/04,08:00:00,say "hi" \\ \x01 caf\xe9,')


def good() -> bytes:
    return b"".join(HEADER + [
        ping_111(123, 50, 35, bytes([0x77]) * 200),
        POSITION,
        ping_111(87, 50, 36, AWKWARD),
        POSITION,
        zoom(121, 100, 250, AWKWARD),
        zoom(161, 100, 250, bytes([0x33]) * 200),
        TEXT,
        ODD_TEXT,
    ])


def lower_case_digits(sentence: bytes) -> bytes:
    """The same sentence with its checksum digits in lower case, which the
    sensor's digit conversion does not accept."""
    digits = sentence[-4:-2]
    assert digits != digits.lower(), "pick a text whose checksum has a letter"
    return sentence[:-4] + digits.lower() + b"\r\n"


def faults() -> bytes:
    bad = bytearray(ping_111(123, 50, 35, bytes([0x77]) * 200))
    bad[-4:-2] = b"00" if bad[-4:-2] != b"00" else b"11"
    return b"".join([
        b"noise\r\n",  # offset 0: 7 stray bytes
        HEADER[0],       # sentence 1: good
        bytes(bad),      # sentence 2: wrong checksum digits
        b"xyz",          # 3 stray bytes between sentences
        POSITION,        # sentence 3: good
        lower_case_digits(complete(b"$PTLX,152,10/12/04,10:30:09,event,")),  # sentence 4
        TEXT[:-2],       # sentence 5: good, but the file ends before its CR LF
    ])


def cut() -> bytes:
    """A file whose last line stops mid-sentence, as when the recorder lost
    power: the cut 152 has a later date, no checksum and no CR LF."""
    return b"".join([HEADER[0], ping_111(123, 50, 35, bytes([0x77]) * 200), POSITION,
                     ODD_TEXT[:40]])


# A split survey for the exports: (ping letter, depth x10, range, gain) and
# the records written after each ping, in file order.
SURVEY_UNITS_105 = complete(b"$PTLX,105,C,0,50,0,35,35,0,A,")  # field 3: 0, metres


def survey_payload(k: int) -> bytes:
    """200 payload bytes that differ from ping to ping and never hold CR LF."""
    return bytes(((i * 7 + k * 13) % 256) if (i * 7 + k * 13) % 256 != 0x0D else 0x0E
                 for i in range(200))


def position(date: bytes, time: bytes, lat: float, lon: float, heading: float,
             speed: float) -> bytes:
    return complete(b"$PTLX,151,%s,%s,%13.9f,%13.9f,%5.1f,%4.1f," % (date, time, lat, lon,
                                                                    heading, speed))


P1 = position(b"06/15/25", b"12:00:01.50", 43.2500000, -70.1000000, 90.0, 4.5)
P2 = position(b"06/15/25", b"12:00:02.00", 43.2501000, -70.0998000, 91.0, 4.6)
P3 = position(b"06/15/25", b"12:00:04.00", 43.2503000, -70.0995000, 92.5, 4.7)
P4 = position(b"06/15/25", b"12:00:05.00", 43.2504000, -70.0993000, 93.0, 4.8)
P5 = position(b"06/15/25", b"12:00:07.00", 43.2506000, -70.0990000, 94.0, 4.9)


def survey_ping(k: int, depth_x10: int, range_: int, gain: int) -> bytes:
    return ping_111(depth_x10, range_, gain, survey_payload(k))


def survey_1() -> bytes:
    return b"".join(HEADER[:2] + [
        SURVEY_UNITS_105,
        survey_ping(1, 101, 50, 30),                  # ping 1: no position anywhere near
        survey_ping(2, 102, 50, 30), P1,              # ping 2: P1
        survey_ping(3, 103, 50, 31), P2,              # ping 3: P2
        complete(b"$PTLX,152,06/15/25,12:00:03,Start of line 7,"),
        survey_ping(4, 104, 50, 31),                  # ping 4: none after it, P2 before
        survey_ping(5, 105, 50, 32), P3,              # ping 5: P3
    ])


def survey_2() -> bytes:
    bad = bytearray(survey_ping(8, 108, 100, 33))
    bad[-4:-2] = b"00" if bad[-4:-2] != b"00" else b"11"
    return b"".join([
        survey_ping(6, 250, 100, 33), P4,             # ping 6: P4, new range: second SEG-Y
        survey_ping(7, 251, 100, 33), P4,             # ping 7: P4 again (one track point)
        bytes(bad), P5,                               # bad checksum: not a ping
        survey_ping(9, 252, 100, 34), P5,             # ping 8: P5
        complete(b"$PTLX,152,06/15/25,12:00:08,Buoy & <wreck>,"),
    ])


def main() -> None:
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, data in (("good.znt", good()), ("faults.znt", faults()),
                       ("cut.znt", cut()), ("survey-1.znt", survey_1()),
                       ("survey-2.znt", survey_2())):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
