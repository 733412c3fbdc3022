#!/usr/bin/env python3
"""Command-line tests of `znt print`: the paper roll is decoded and its rows
checked pixel by pixel against the recorder line each ping must make.

usage: znt_print_test.py ZNT
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import znt_fixtures  # noqa: E402
from znt_fixtures import complete, ping_111, text_152, zoom_121  # noqa: E402,F401

ZNT = sys.argv[1]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def read_grey_png(path):
    """(width, height, rows) of an 8-bit grey PNG."""
    width, height, _, rows = znt_fixtures.read_png(path, 0)
    return width, height, rows


def expected_line(upper, lower, dots, invert=False, grid=True):
    """The recorder line of ping_111(upper, lower): dot i shows display byte
    trunc(i x 800 / dots); None where the ping's interpolation between the two
    halves makes the byte depend on the sensor's kernel."""
    line = []
    for i in range(dots):
        byte = int(800 / dots * i)
        if 396 <= byte <= 403:
            line.append(None)
            continue
        value = 17 * (upper if byte < 400 else lower)
        line.append(value if invert else 255 - value)
    if grid:
        for k in range(1, 5):
            line[int(k * (dots * 0.2))] = 0
    return line


def same_line(row, want):
    return all(w is None or r == w for r, w in zip(row, want)) and len(row) == len(want)


def run(*args):
    p = subprocess.run([ZNT, "print", *args], capture_output=True, timeout=120)
    return p.returncode, p.stdout.decode(), p.stderr.decode()


def test_lines_and_strips(tmp):
    # 40 pings, ping i with amplitude i % 16 above and 15 - i % 16 below; a
    # ping with a bad checksum (skipped); a text record after ping 29.
    sentences = [ping_111(i % 16, 15 - i % 16) for i in range(30)]
    bad = bytearray(ping_111(1, 1))
    bad[-3:-2] = b"0" if bad[-3:-2] != b"0" else b"1"
    sentences += [bytes(bad), text_152(b"Buoy 3"), zoom_121(9)]
    sentences += [ping_111(i % 16, 15 - i % 16) for i in range(30, 40)]
    rec = os.path.join(tmp, "rec.znt")
    open(rec, "wb").write(b"".join(sentences))
    out = os.path.join(tmp, "roll.png")

    # Defaults: labels after line 0 (24 rows), grid dots, the annotation's 24
    # rows after ping 29.
    rc, stdout, err = run(rec, "-o", out)
    check(rc == 0 and err == "" and stdout.strip() == out, f"print rc {rc} {err!r} {stdout!r}")
    width, height, rows = read_grey_png(out)
    check((width, height) == (1728, 40), f"size {width} x {height}")
    check(same_line(rows[0], expected_line(0, 15, 1728)), "line 0 with grid dots")
    # Rows 1..24 carry the label strip, bottom row first: the frame, all ink
    # up to the first label's box at 20 %.
    check(all(v == 0 for v in rows[1][:340]), "label strip frame")
    check(any(v not in (0, 255) for v in rows[1 + 12]), "label text box")
    for i in range(25, 30):
        check(same_line(rows[i], expected_line(i % 16, 15 - i % 16, 1728)), f"ping {i}")
    check(all(v == 0 for v in rows[30]), "annotation strip frame after ping 29")
    # 10 pings after the annotation: 24 of them under its strip.

    # No strips, negative image, repeated, on the wide head: every row is the
    # ping itself, pixel by pixel.
    rc, _, err = run(rec, "-o", out, "--no-scale", "--invert", "--repeat", "3", "--type", "1")
    check(rc == 0, f"rc {rc} {err!r}")
    width, height, rows = read_grey_png(out)
    check((width, height) == (3552, 120), f"wide size {width} x {height}")
    for y in (0, 1, 2, 3, 29 * 3 + 2):
        i = y // 3
        check(same_line(rows[y], expected_line(i % 16, 15 - i % 16, 3552, True, False)),
              f"wide row {y}")
    check(all(v == 0 for v in rows[90]), "annotation strip still printed without scale lines")

    # Zoom lines instead of pings.
    zoomed = os.path.join(tmp, "zoom.znt")
    open(zoomed, "wb").write(ping_111(1, 1) + zoom_121(9) + ping_111(1, 1))
    rc, _, err = run(zoomed, "-o", out, "--zoom", "--no-scale")
    width, height, rows = read_grey_png(out)
    check(rc == 0 and height == 1 and set(rows[0]) == {255 - 9 * 17}, f"zoom roll {height}")


def test_split(tmp):
    # 2,001 pings repeated 10 times over two files: 20,000 rows, then 10.
    a = os.path.join(tmp, "a.znt")
    b = os.path.join(tmp, "b.znt")
    open(a, "wb").write(ping_111(1, 1) * 2000)
    open(b, "wb").write(ping_111(2, 2))
    out = os.path.join(tmp, "long.png")
    rc, stdout, err = run(a, b, "-o", out, "--repeat", "10", "--no-scale")
    second = os.path.join(tmp, "long-2.png")
    check(rc == 0 and stdout.split() == [out, second], f"split rc {rc} {err!r} {stdout!r}")
    w1, h1, rows1 = read_grey_png(out)
    w2, h2, rows2 = read_grey_png(second)
    check((w1, h1, w2, h2) == (1728, 20000, 1728, 10), f"split sizes {h1} {h2}")
    check((rows1[19999][0], rows2[0][0]) == (255 - 17, 255 - 34), "split order")


def test_errors(tmp):
    rec = os.path.join(tmp, "rec.znt")
    empty = os.path.join(tmp, "empty.znt")
    open(empty, "wb").write(text_152(b"only text"))
    out = os.path.join(tmp, "x.png")
    cases = [
        ((rec,), 2, "no roll given"),
        ((rec, "-o", out, "--type", "3"), 2, "--type must be 0 to 2"),
        ((rec, "-o", out, "--repeat", "0"), 2, "--repeat must be 1 to 10"),
        ((rec, "-o", out, "--interval", "x"), 2, "--interval must be"),
        ((rec, "-o", out, "--interval"), 2, "needs a value"),
        ((os.path.join(tmp, "missing.znt"), "-o", out), 2, "No such file"),
        ((empty, "-o", out), 1, "no full-range pings"),
        ((rec, "-o", os.path.join(tmp, "no", "dir.png")), 2, "No such file"),
    ]
    for args, want_rc, want_err in cases:
        rc, _, err = run(*args)
        check(rc == want_rc and want_err in err, f"{args[1:]}: rc {rc} {err!r}")
    check(not os.path.exists(out), "no roll written on errors")


with tempfile.TemporaryDirectory() as tmp:
    test_lines_and_strips(tmp)
    test_split(tmp)
    test_errors(tmp)

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
