#!/usr/bin/env python3
"""znt nmea on real NMEA logs (tests/data/nmea) and on broken input.

usage: znt_nmea_test.py ZNT NMEA_DATA_DIR GROUP   (GROUP: corpus, input)

corpus: every log with every sentence choice; each RMC, GGA, GLL, HDT, VHW
and VTG the program sees is checked against expected-fixes.jsonl.
input: line numbering, overlong lines, noise, the summary and usage errors.
"""
import glob
import json
import os
import re
import subprocess
import sys
import tempfile

ZNT, DATA, GROUP = sys.argv[1], sys.argv[2], sys.argv[3]
LOGS = os.path.join(DATA, "gpsd")
failures = []

POSITION = {"RMC": "rmc", "GGA": "gga", "GLL": "gll"}
HEADING = {"RMC": "rmc", "HDT": "hdt", "VHW": "vhw", "VTG": "vtg"}
NEVER_SET = {"lat": None, "lon": None, "heading": None, "speed": None, "time": None}


def check(condition, what):
    if not condition:
        failures.append(what)


def expect_eq(got, want, what):
    check(got == want, f"{what}: got {got!r}, want {want!r}")


def znt(*args):
    p = subprocess.run([ZNT, "nmea", *args], capture_output=True, timeout=120)
    return p.returncode, p.stdout.decode("utf-8"), p.stderr.decode("utf-8")


_runs = {}


def records(log, position, heading):
    """The --json records of one log and selection, run once."""
    key = (log, position, heading)
    if key not in _runs:
        rc, out, err = znt(os.path.join(LOGS, log), "--position", position,
                           "--heading", heading, "--json")
        expect_eq((rc, err), (0, ""), f"{log} {position}/{heading} exit")
        recs = [json.loads(line) for line in out.splitlines()]
        lines = [r["line"] for r in recs]
        check(lines == sorted(lines), f"{log}: line numbers go backwards")
        check(all(r["result"] in (0, 1, 2, 3, 4) for r in recs), f"{log}: result codes")
        with open(os.path.join(LOGS, log), "rb") as f:
            last_line = f.read().count(b"\n") + 1
        check(not lines or 1 <= lines[0] and lines[-1] <= last_line, f"{log}: line numbers")
        _runs[key] = recs
    return _runs[key]


def records_of_line(recs, line):
    """The nav state before file line `line`, and the records it gave."""
    before, mine = NEVER_SET, []
    for r in recs:
        if r["line"] < line:
            before = r
        elif r["line"] == line:
            mine.append(r)
        else:
            break
    return before, mine


def near(got, want, tolerance):
    return got is not None and abs(got - want) <= tolerance


def test_corpus():
    logs = sorted(os.path.basename(p) for p in glob.glob(os.path.join(LOGS, "*.log")))
    expect_eq(len(logs), 24, "logs")
    # Every log under every selection: no crash, well-formed output.
    for log in logs:
        for position in POSITION.values():
            for heading in HEADING.values():
                records(log, position, heading)

    with open(os.path.join(DATA, "expected-fixes.jsonl"), encoding="utf-8") as f:
        fixes = [json.loads(line) for line in f]
    checked = {"position": 0, "time": 0, "value": 0, "checksum": 0}
    for fix in fixes:
        if fix["col"] != 1:
            continue  # joined onto another sentence: the line is judged by its start
        kind = fix["type"]
        position = POSITION.get(kind, "gga")
        heading = HEADING[kind] if kind in ("HDT", "VHW", "VTG") else "rmc"
        before, mine = records_of_line(records(fix["log"], position, heading), fix["line"])
        where = f'{fix["log"]}:{fix["line"]} {fix["sentence"]!r}'
        if len(mine) != 1:
            failures.append(f"{where}: {len(mine)} parser lines")
            continue
        got = mine[0]
        if fix["checksum"] != "ok":
            # A wrong checksum rejects the line; the few without one are cut short.
            check(got["result"] in (2, 3), f"{where}: result {got['result']}")
            if fix["checksum"] == "bad":
                expect_eq(got["result"], 3, f"{where}: result")
                checked["checksum"] += 1
            check(got | {"line": 0, "result": 0} == before | {"line": 0, "result": 0},
                  f"{where}: rejected line changed the nav state")
            continue
        expect_eq(got["result"], 0, f"{where}: result")

        took_position = fix.get("lat") is not None and fix.get("lon") is not None
        if kind in POSITION:
            if took_position:
                check(near(got["lat"], fix["lat"], 1e-9) and near(got["lon"], fix["lon"], 1e-9),
                      f"{where}: position {got['lat']}, {got['lon']}")
                checked["position"] += 1
            else:
                expect_eq((got["lat"], got["lon"]), (before["lat"], before["lon"]),
                          f"{where}: position without a fix")
        if kind == "RMC":
            if fix["date"] and fix["time"]:
                expect_eq(got["time"], f'{fix["date"]} {fix["time"]}', f"{where}: time")
                checked["time"] += 1
            else:
                expect_eq(got["time"], before["time"], f"{where}: time kept")

        values = {"HDT": [("heading", "heading_deg")], "VHW": [("heading", "heading_deg")],
                  "VTG": [("heading", "course_deg"), ("speed", "speed_kn")]}.get(kind, [])
        if kind == "RMC" and took_position:  # course and speed go with the position
            values = [("heading", "course_deg"), ("speed", "speed_kn")]
        for key, expected_key in values:
            want = fix[expected_key]
            if want is None:
                expect_eq(got[key], before[key], f"{where}: {key} kept")
            else:
                # Heading and speed are single precision.
                check(near(got[key], want, 1e-6 * max(1.0, abs(want))), f"{where}: {key} {got[key]}")
                checked["value"] += 1
    # The counts keep the comparison from passing by skipping everything.
    check(checked["position"] >= 1000, f"positions checked: {checked['position']}")
    check(checked["time"] >= 400, f"times checked: {checked['time']}")
    check(checked["value"] >= 500, f"headings and speeds checked: {checked['value']}")
    check(checked["checksum"] >= 30, f"bad checksums checked: {checked['checksum']}")


def test_input():
    rmc = b"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A"
    hdt = b"$HEHDT,274.5,T*2B"
    data = (b"# comment, with, commas, in, it\n"               # 1
            + b"\x00\x01\xff" * 25 + b"\r\n"                   # 2: noise
            + b"X" * 10000 + rmc + b"\r\n"                     # 3: overlong, dropped whole
            + b"$GPRMC,123519,A,48\x0007.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\n"  # 4
            + b"$GPRMC,123519,A,4807.0\n"                      # 5: half a sentence
            + rmc + b"\r" + hdt + b"\r\n"                      # 6: CR alone ends a line too
            + b"\n\r\n"                                        # 7, 8: empty lines
            + b"$GPRMC,000000,A,4807.038,N,01131.000,E,,,010124,,*00\n"  # 9: bad checksum
            + rmc)                                             # 10: no line end: never parsed
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "input.nmea")
        with open(path, "wb") as f:
            f.write(data)
        rc, out, err = znt(path, "--json")
        expect_eq((rc, err), (0, ""), "json exit")
        recs = [json.loads(line) for line in out.splitlines()]
        expect_eq([(r["line"], r["result"]) for r in recs],
                  [(1, 4), (2, 2), (4, 2), (5, 2), (6, 0), (6, 4), (9, 3)], "lines and results")
        taken = {"heading": 84.4, "speed": 22.4, "time": "2094-03-23 12:35:19"}
        for r in recs:
            state = f"nav state after line {r['line']}"
            if r["line"] < 6:
                expect_eq({k: r[k] for k in NEVER_SET}, NEVER_SET, state)
            else:
                expect_eq({k: r[k] for k in taken}, taken, state)
                check(near(r["lat"], 48.1173, 1e-12) and near(r["lon"], 11.5166666666667, 1e-12),
                      f"{state}: position {r['lat']}, {r['lon']}")

        rc, out, err = znt(path, "--heading", "hdt")
        expect_eq((rc, err), (0, ""), "summary exit")
        summary = dict(re.match(r"  (\S.*?) {2,}(\S.*)$", line).groups()
                       for line in out.splitlines()[1:])
        expect_eq(out.splitlines()[0], path, "summary names the file")
        expect_eq((summary["lines"], summary["overlong lines dropped"], summary["accepted"],
                   summary["rejected: fields (2)"], summary["rejected: checksum (3)"],
                   summary["positions"]), ("7", "1", "2", "3", "1", "1"), "summary counts")
        expect_eq(summary["fix time"], "2094-03-23 12:35:19 to 2094-03-23 12:35:19", "fix time")
        expect_eq(summary["latitude"], "48.1173000 to 48.1173000", "latitude span")

    for args, message in [(["--position", "vtg", "x"], "--position takes rmc, gga or gll"),
                          (["--heading", "gga", "x"], "--heading takes rmc, hdt, vhw or vtg"),
                          (["x", "--position"], "'--position' needs a value"),
                          (["x", "y"], "takes one FILE only"),
                          ([os.path.join(LOGS, "no-such.log")], "No such file or directory")]:
        rc, out, err = znt(*args)
        expect_eq(rc, 2, f"{args} rc")
        check(message in err, f"{args}: {err!r}")


{"corpus": test_corpus, "input": test_input}[GROUP]()
for failure in failures[:50]:
    print("FAIL:", failure)
if len(failures) > 50:
    print(f"... and {len(failures) - 50} more")
sys.exit(1 if failures else 0)
