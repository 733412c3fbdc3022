#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz harnesses (corpus/<name>/) from the
record files in tests/data and a few hand-made inputs. Rerun after changing
a harness's input layout; libFuzzer grows its own corpus from these seeds.
corpus/settings/defaults.ini (every key at its default) is kept as it is."""

import os
import pathlib

HERE = pathlib.Path(__file__).resolve().parent
DATA = HERE.parent / "tests" / "data"


def checksum(body: bytes) -> bytes:
    x = 0
    for b in body[1:]:
        x ^= b
    return b"*%02X\r\n" % x


def sentence(body: bytes) -> bytes:
    return body + checksum(body)


def write(name: str, seeds: dict):
    folder = HERE / "corpus" / name
    folder.mkdir(parents=True, exist_ok=True)
    for file, data in seeds.items():
        (folder / file).write_bytes(data)


good = (DATA / "good.znt").read_bytes()
faults = (DATA / "faults.znt").read_bytes()
lines = [l + b"\r\n" for l in good.split(b"\r\n") if l]
reply107 = sentence(b"$PTLX,107,B,1,")
reply101 = sentence(b"$PTLX,101,!,H1,F2,")
ping = sentence(b"$PTLX,111,A,1,123,B,50,3,7," + bytes(range(0x30, 0x30 + 200)))

# Sensor port bytes: the first byte of each input picks the read sizes.
write("sensor_assembler", {
    "good": b"\x07" + good,
    "handshake": b"\x03" + reply107 + b"$FISH\x00\x00\x00" + reply101 + ping,
    "bad_flash": b"\x01" + b"noise$FISH\x01\x00\x00BS" + reply107,
    "cut": b"\x11" + b"$PTLX,111,A,1,2" + reply107 + b"$PTLX,10$FISH",
})

# Session: even first byte = port bytes in reads; odd = lines given to the
# dispatcher with their checksum made valid; 0x80 starts pinging first.
bodies = b"\n".join(l[: l.rfind(b"*")] for l in lines if b"*" in l)
write("session", {
    "port_bytes": b"\x10" + faults + good,
    "dispatched_lines": b"\x01" + bodies,
    "pinging": b"\x80" + reply101 + reply107 + sentence(b"$PTLX,109,A,") + ping,
})

# Single sentences for the decoders.
write("ping_record", {
    "111": ping,
    "121": sentence(b"$PTLX,121,Z,0,100,250," + b"\x22" * 200),
    "161": sentence(b"$PTLX,161,Z,0,100,250,x" + b"\x22" * 200),
    "151": lines[4],
    "152": sentence(b"$PTLX,152,10/12/04,10:30:07,Buoy 3  port side,"),
})

write("sentence_scanner", {
    "good": b"\x05" + good,
    "faults": b"\x40" + faults,
})

write("record_file", {"good.znt": good, "faults.znt": faults})

write("nmea_line", {
    "fixes": b"\x03$GPRMC,103005,A,4130.000,N,07115.000,W,5.0,123.4,121004,,*00\r\n"
             b"$GPGGA,103005,4130.000,N,07115.000,W,1,08,0.9,10.0,M,,,,*00\r\n$HEHDT,123.4,T*00\n",
})

write("event_framer", {
    "marks": b"\x02\x06\x06\x01Buoy 3\x04\x06x\x01\x04\x06\x01cut\x06",
})

write("byte_fifo", {
    "ops": bytes([16, 0, 10]) + b"$PTLX,111," + bytes([1, 3, 4, 1, 3, 2, 2, 0, 5]) + b"hello",
})
