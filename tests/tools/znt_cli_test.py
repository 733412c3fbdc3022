#!/usr/bin/env python3
"""Command-line tests of znt on the record files in tests/data.

usage: znt_cli_test.py ZNT DATA_DIR GROUP   (GROUP: info, dump, verify, usage)
"""
import json
import os
import subprocess
import sys
import tempfile

ZNT, DATA, GROUP = sys.argv[1], sys.argv[2], sys.argv[3]
GOOD = os.path.join(DATA, "good.znt")
FAULTS = os.path.join(DATA, "faults.znt")
CUT = os.path.join(DATA, "cut.znt")
failures = []


def run(*args):
    p = subprocess.run([ZNT, *args], capture_output=True, timeout=60)
    # Output must be valid UTF-8 whatever bytes the files hold.
    return p.returncode, p.stdout.decode("utf-8"), p.stderr.decode("utf-8")


def check(condition, what):
    if not condition:
        failures.append(what)


def expect_eq(got, want, what):
    check(got == want, f"{what}: got {got!r}, want {want!r}")


def json_lines(text):
    return [json.loads(line) for line in text.splitlines()]


def test_info():
    rc, out, err = run("info", "--json", GOOD, FAULTS)
    expect_eq(rc, 0, "info rc")
    expect_eq(err, "", "info stderr")
    good, faults = json_lines(out)
    expect_eq(good, {
        "file": GOOD, "bytes": os.path.getsize(GOOD), "sentences": 11,
        "by_id": {"101": 1, "103": 1, "105": 1, "111": 2, "121": 1, "151": 2, "152": 2, "161": 1},
        "checksum_errors": 0, "pings": 2,
        "first_time": "2004-10-12 10:30:05", "last_time": "2004-10-13 08:00:00",
        "depth_min": 8.7, "depth_max": 12.3,
        "stray_bytes": 0, "overlong_bytes": 0, "last_line_cut": False}, "info good.znt")
    # by_id counts every sentence whatever its checksum; pings only good ones.
    # The cut last 152 is not a sentence: playback never delivers it.
    expect_eq(faults["by_id"], {"101": 1, "111": 1, "151": 1, "152": 1}, "faults by_id")
    expect_eq((faults["checksum_errors"], faults["pings"], faults["stray_bytes"],
               faults["last_line_cut"], faults["depth_min"]), (2, 0, 10, True, None),
              "faults summary")

    # A last line cut mid-sentence (later date, no checksum, no CR LF) changes
    # neither the counts, nor the checksum errors, nor the time span.
    rc, out, _ = run("info", "--json", CUT)
    cut = json.loads(out)
    expect_eq({k: cut[k] for k in ("sentences", "by_id", "checksum_errors", "pings", "last_time",
                                   "last_line_cut")},
              {"sentences": 3, "by_id": {"101": 1, "111": 1, "151": 1}, "checksum_errors": 0,
               "pings": 1, "last_time": "2004-10-12 10:30:05", "last_line_cut": True},
              "info cut.znt")
    rc, out, _ = run("info", CUT)
    check(rc == 0 and "sentences        3\n" in out and "has no CR LF" in out,
          f"info text cut: {out}")

    # An unreadable file is reported and the others are still summarised.
    with tempfile.TemporaryDirectory() as tmp:
        missing = os.path.join(tmp, "missing.znt")
        rc, out, err = run("info", "--json", missing, GOOD, tmp)
        expect_eq(rc, 2, "info unreadable rc")
        expect_eq(err.splitlines(), [f"znt: {missing}: No such file or directory",
                                     f"znt: {tmp}: Is a directory"], "info unreadable stderr")
        expect_eq([d["file"] for d in json_lines(out)], [GOOD], "info still summarises")
        empty = os.path.join(tmp, "empty.znt")
        open(empty, "wb").close()
        rc, out, _ = run("info", "--json", empty)
        d = json.loads(out)
        expect_eq((rc, d["sentences"], d["by_id"], d["first_time"], d["depth_max"]),
                  (0, 0, {}, None, None), "info empty file")

    rc, out, _ = run("info", GOOD)
    check(rc == 0 and "pings            2" in out and "8.7 to 12.3" in out, f"info text: {out}")


def test_dump():
    rc, out, err = run("dump", GOOD, "--json")
    expect_eq((rc, err), (0, ""), "dump rc")
    lines = json_lines(out)
    expect_eq([d["n"] for d in lines], list(range(1, 12)), "dump numbering")
    expect_eq([d["id"] for d in lines], [101, 103, 105, 111, 151, 111, 151, 121, 161, 152, 152],
              "dump ids")
    # Sentences cover the file end to end: each starts where the last ended.
    ends = [d["offset"] + d["length"] for d in lines]
    expect_eq([d["offset"] for d in lines], [0] + ends[:-1], "dump offsets")
    expect_eq(ends[-1], os.path.getsize(GOOD), "dump end")
    check(all(d["checksum_ok"] for d in lines), "dump checksums")
    expect_eq(lines[0]["fields"], ["!", "HW 2.1", "FW 3.04", ""], "101 fields")
    expect_eq({k: lines[3][k] for k in ("decode", "depth", "range", "gain")},
              {"decode": 0, "depth": 12.3, "range": 50, "gain": 35}, "111")
    # The second ping's payload holds ',', '*', NUL, '$', lone CR/LF and high bytes.
    expect_eq((lines[5]["decode"], lines[5]["depth"], lines[5]["gain"]), (0, 8.7, 36), "111 odd")
    expect_eq({k: lines[4][k] for k in ("decode", "time", "lat", "lon", "heading", "speed")},
              {"decode": 0, "time": "2004-10-12 10:30:05", "lat": 41.5, "lon": -71.25,
               "heading": 123.4, "speed": 12.3}, "151")
    for d in lines[7:9]:
        expect_eq((d["decode"], d["zoom_offset"], d["zoom_range"]), (0, 10, 25), f"{d['id']}")
    expect_eq((lines[9]["time"], lines[9]["text"]), ("2004-10-12 10:30:07", "Buoy 3  port side"),
              "152")
    expect_eq(lines[10]["text"], 'say "hi" \\ \x01 caf\u00e9', "152 escaping")
    check("ping" not in lines[3], "no ping without --samples")

    rc, out, _ = run("dump", "--json", "--samples", GOOD)
    lines = json_lines(out)
    expect_eq(lines[3]["ping"], "7" * 1600, "ping of equal samples stays equal")
    for d in lines[5], lines[7], lines[8]:
        ping = d["ping"]
        check(len(ping) == 1600 and set(ping) <= set("0123456789abcdef"), f"ping of {d['id']}")
    check("ping" not in lines[4], "no ping on 151")

    rc, out, _ = run("dump", "--json", FAULTS)
    lines = json_lines(out)
    expect_eq([(d["offset"], d["checksum_ok"]) for d in lines],
              [(7, True), (39, False), (275, True), (350, False), (389, True)], "faults dump")
    check("decode" not in lines[1], "no decode after a bad checksum")
    expect_eq((lines[4].get("terminated"), lines[4]["text"]), (False, "Buoy 3  port side"),
              "cut last line")

    # dump still lists the cut last line, last and marked.
    rc, out, _ = run("dump", "--json", CUT)
    lines = json_lines(out)
    expect_eq([(d["id"], d.get("terminated"), d["checksum_ok"]) for d in lines],
              [(101, None, True), (111, None, True), (151, None, True), (152, False, False)],
              "dump cut.znt")

    rc, out, _ = run("dump", GOOD)
    check(rc == 0 and len(out.splitlines()) == 11 and "depth=12.3" in out, "dump text")


def test_verify():
    rc, out, err = run("verify", GOOD)
    expect_eq((rc, out, err), (0, "", ""), "verify good")
    rc, out, err = run("verify", GOOD, FAULTS)
    expect_eq(rc, 1, "verify faults rc")
    expect_eq(out.splitlines(), [
        f"{FAULTS}:@0: 7 stray bytes outside any sentence",
        f"{FAULTS}:2: bad checksum (sentence at byte offset 39)",
        f"{FAULTS}:@272: 3 stray bytes outside any sentence",
        f"{FAULTS}:4: bad checksum (sentence at byte offset 350)",
        f"{FAULTS}:5: no CR LF at end of file (sentence at byte offset 389)",
    ], "verify faults")
    rc, _, err = run("verify", GOOD, os.path.join(DATA, "no-such.znt"))
    expect_eq((rc, err.count("\n")), (2, 1), "verify unreadable")


def sentence(body):
    """A complete $PTLX sentence: body is what stands between '$' and '*'."""
    checksum = 0
    for b in body.encode("latin-1"):
        checksum ^= b
    return f"${body}*{checksum:02X}\r\n"


def test_marks():
    rc, out, err = run("marks", "--json", GOOD, FAULTS)
    expect_eq((rc, err), (0, ""), "marks rc and stderr")
    expect_eq(json_lines(out), [
        {"file": GOOD, "n": 1, "offset": 1167, "time": "2004-10-12 10:30:07",
         "lat": 41.5, "lon": -71.25, "text": "Buoy 3  port side"},
        {"file": GOOD, "n": 2, "offset": 1218, "time": "2004-10-13 08:00:00",
         "lat": 41.5, "lon": -71.25, "text": "say \"hi\" \\ \u0001 caf\u00e9"},
        # The 152 with a bad checksum is left out; the cut last line counts.
        {"file": FAULTS, "n": 1, "offset": 389, "time": "2004-10-12 10:30:07",
         "lat": 41.5, "lon": -71.25, "text": "Buoy 3  port side"},
    ], "marks good.znt faults.znt")

    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "marks.znt")
        bad_position = sentence("PTLX,151,01/02/24,10:00:02.00,10.0,20.0,0.0,0.0,")
        bad_position = bad_position[:-4] + "00\r\n"
        lines = [
            sentence("PTLX,152,01/02/24,10:00:00,before any position,"),
            sentence("PTLX,151,01/02/24,10:00:01.50,-33.25,151.125,90.0,4.5,"),
            sentence("PTLX,152,01/02/24,10:00:01,first,"),
            bad_position,
            sentence("PTLX,152,01/02/24,10:00:03,still the first position,"),
        ]
        with open(path, "w", newline="") as f:
            f.write("".join(lines))
        rc, out, err = run("marks", "--json", path)
        expect_eq((rc, err), (0, ""), "marks made file rc")
        expect_eq([(m["n"], m["lat"], m["lon"], m["text"]) for m in json_lines(out)],
                  [(1, None, None, "before any position"),
                   (2, -33.25, 151.125, "first"),
                   (3, -33.25, 151.125, "still the first position")], "marks positions")

        rc, out, err = run("marks", path)
        expect_eq(out.splitlines(), [
            '2024-01-02 10:00:00  -  -  "before any position"',
            '2024-01-02 10:00:01  -33.250000 151.125000  "first"',
            '2024-01-02 10:00:03  -33.250000 151.125000  "still the first position"',
        ], "marks readable")

        # An unreadable file is reported; the others are still listed.
        missing = os.path.join(tmp, "missing.znt")
        rc, out, err = run("marks", missing, path)
        expect_eq(rc, 2, "marks unreadable rc")
        expect_eq(err, f"znt: {missing}: No such file or directory\n", "marks unreadable stderr")
        expect_eq(out.splitlines()[-1][:19], "2024-01-02 10:00:03", "marks after unreadable")


def test_usage():
    for args in ([], ["frobnicate"], ["info"], ["dump", GOOD, FAULTS], ["info", "--bogus", GOOD],
                 ["verify", "--json", GOOD]):
        rc, out, err = run(*args)
        check(rc == 2 and out == "" and err.count("\n") == 1 and err.startswith("znt"),
              f"usage {args}: rc={rc} out={out!r} err={err!r}")
    rc, out, _ = run("--help")
    check(rc == 0 and all(c in out for c in ("info", "dump", "verify", "marks")), "znt --help")
    for cmd in ("info", "dump", "verify", "marks"):
        rc, out, _ = run(cmd, "--help")
        check(rc == 0 and out.startswith(f"usage: znt {cmd}"), f"znt {cmd} --help")


{"info": test_info, "dump": test_dump, "verify": test_verify, "marks": test_marks,
 "usage": test_usage}[GROUP]()
for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
