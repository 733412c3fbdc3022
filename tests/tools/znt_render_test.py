#!/usr/bin/env python3
"""Command-line tests of `znt render`: the images are decoded and their pixels
checked at known places.

usage: znt_render_test.py ZNT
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


def read_png(path):
    """(width, height, palette, rows of indices) of an 8-bit palette PNG."""
    return znt_fixtures.read_png(path, 3)


def run(*args):
    p = subprocess.run([ZNT, "render", *args], capture_output=True, timeout=120)
    return p.returncode, p.stdout.decode(), p.stderr.decode()


def test_pixels(tmp):
    # 40 good pings, ping i with amplitude i % 16 above and 15 - i % 16 below;
    # a ping with a bad checksum (skipped); a text record after ping 30.
    sentences = [ping_111(i % 16, 15 - i % 16) for i in range(30)]
    bad = bytearray(ping_111(1, 1))
    bad[-3:-2] = b"0" if bad[-3:-2] != b"0" else b"1"
    sentences += [bytes(bad), text_152(b"Buoy 3"), zoom_121(9)]
    sentences += [ping_111(i % 16, 15 - i % 16) for i in range(30, 40)]
    rec = os.path.join(tmp, "rec.znt")
    open(rec, "wb").write(b"".join(sentences))

    out = os.path.join(tmp, "gray.png")
    rc, stdout, err = run(rec, "-o", out)
    check(rc == 0 and err == "", f"render rc {rc} {err!r}")
    width, height, palette, rows = read_png(out)
    check((width, height) == (40, 800), f"size {width} x {height}")
    # Row y shows sample 2y: row 100 the upper half, row 600 the lower.
    for x in (0, 5, 17, 39):
        k = x % 16
        check(rows[100][x] == 16 * k, f"column {x} row 100: {rows[100][x]}")
        check(rows[600][x] == 16 * (15 - k), f"column {x} row 600: {rows[600][x]}")
        check(palette[rows[600][x]] == (255 - 16 * (15 - k),) * 3, f"gray colour of column {x}")

    # The annotation lies left of column 30 - 10, from the top down: black
    # text on white over the columns 12..19.
    ink = [rows[y][x] for y in range(36) for x in range(12, 20)]
    check(all(palette[v] in ((255, 255, 255), (1, 1, 1)) for v in ink), "text cell colours")
    check(sum(palette[v] == (1, 1, 1) for v in ink) > 20, "text drawn")
    check(rows[10][20] == 16 * (20 % 16), "column right of the text untouched")

    # White text (Blue palette) is drawn on black, never white on white.
    rc, _, _ = run(rec, "-o", out, "--palette", "blue")
    width, height, palette, rows = read_png(out)
    ink = [palette[rows[y][x]] for y in range(36) for x in range(12, 20)]
    check((0, 0, 0) in ink and all(c == (0, 0, 0) or min(c) >= 250 for c in ink),
          f"blue palette text cell {set(ink)}")

    rc, _, _ = run(rec, "-o", out, "--no-annotations")
    rows = read_png(out)[3]
    check(rows[10][14] == 16 * 14, "no annotation drawn with --no-annotations")

    # Zoomed pings only, Rainbow inverted: entry 0 shows table entry 255.
    rc, _, _ = run(rec, "-o", out, "--zoom", "--height", "100", "--palette", "rainbow",
                   "--invert")
    width, height, palette, rows = read_png(out)
    check((width, height, rows[50][0]) == (1, 100, 144), f"zoom image {width} x {height}")
    check(palette[0] == (0xA5, 0x1C, 0x18), f"rainbow inverted entry 0: {palette[0]}")

    # Wiggle: 24 pixels per ping, the trace 14 + deflection into the cell.
    rc, _, _ = run(rec, "-o", out, "--wiggle", "--no-annotations")
    width, height, palette, rows = read_png(out)
    check(width == 40 * 24, f"wiggle width {width}")
    k = 15  # ping 15: amplitude 15 above, deflection 7
    check(palette[rows[100][15 * 24 + 14 + 7]] == (255, 255, 0), "wiggle trace")
    check(palette[rows[100][15 * 24 + 14]] == (0, 0, 0), "wiggle background")


def test_split(tmp):
    # 32,770 pings over two files: the first image is 32,768 columns wide and
    # the second holds the last two, in file order.
    a = os.path.join(tmp, "a.znt")
    b = os.path.join(tmp, "b.znt")
    open(a, "wb").write(ping_111(1, 1) * 32760)
    open(b, "wb").write(ping_111(2, 2) * 10)
    out = os.path.join(tmp, "wide.png")
    rc, stdout, err = run(a, b, "-o", out, "--height", "16")
    check(rc == 0, f"split rc {rc} {err!r}")
    check(not os.path.exists(out), "no unnumbered image when split")
    w1, h1, _, rows1 = read_png(os.path.join(tmp, "wide-1.png"))
    w2, h2, _, rows2 = read_png(os.path.join(tmp, "wide-2.png"))
    check((w1, w2, h1, h2) == (32768, 2, 16, 16), f"split sizes {w1} {w2}")
    check((rows1[5][32759], rows1[5][32760], rows2[5][1]) == (16, 32, 32), "split order")


def test_errors(tmp):
    rec = os.path.join(tmp, "rec.znt")
    empty = os.path.join(tmp, "empty.znt")
    open(empty, "wb").write(text_152(b"only text"))
    out = os.path.join(tmp, "x.png")
    cases = [
        ((rec,), 2, "no output image"),
        ((rec, "-o", out, "--palette", "sepia"), 2, "unknown palette"),
        ((rec, "-o", out, "--height", "0"), 2, "--height must be"),
        ((rec, "-o", out, "--height"), 2, "--height needs"),
        ((os.path.join(tmp, "missing.znt"), "-o", out), 2, "No such file"),
        ((empty, "-o", out), 1, "no full-range pings"),
        ((rec, "-o", os.path.join(tmp, "no", "dir.png")), 2, "No such file"),
    ]
    for args, want_rc, want_err in cases:
        rc, _, err = run(*args)
        check(rc == want_rc and want_err in err, f"{args[1:]}: rc {rc} {err!r}")
    check(not os.path.exists(out), "no image written on errors")


def test_inputs_are_never_overwritten(tmp):
    # The recording itself, by its own or another name (a second input, a
    # hard link): refused, and the file keeps every byte.
    rec = os.path.join(tmp, "keep.znt")
    other = os.path.join(tmp, "other.znt")
    link = os.path.join(tmp, "link.znt")
    original = ping_111(1, 1) * 3
    open(rec, "wb").write(original)
    open(other, "wb").write(original)
    os.link(rec, link)
    for args in [(rec, "-o", rec),
                 (rec, "-o", os.path.join(tmp, ".", "keep.znt")),
                 (other, rec, "-o", link)]:
        rc, _, err = run(*args)
        check(rc == 2 and "is one of the input files" in err, f"{args}: rc {rc} {err!r}")
    check(open(rec, "rb").read() == original, "recording unchanged")
    # A FIFO is refused at once instead of blocking the tool.
    fifo = os.path.join(tmp, "pipe.znt")
    os.mkfifo(fifo)
    rc, _, err = run(fifo, "-o", os.path.join(tmp, "p.png"))
    check(rc == 2 and "not a regular file" in err, f"fifo: rc {rc} {err!r}")
    # A successful render leaves only the image: no temporary file beside it.
    out = os.path.join(tmp, "only.png")
    rc, _, err = run(rec, "-o", out, "--height", "16")
    check(rc == 0 and os.path.exists(out), f"render rc {rc} {err!r}")
    left = [f for f in os.listdir(tmp) if f.startswith("only.png")]
    check(left == ["only.png"], f"files beside the image: {left}")


def test_axes(tmp):
    # 150 pings at a 50 m range, then 150 at 80 m, each followed by its
    # position record, 100 ms apart from 10:30:00. Every ping has amplitude
    # 15 over its first half (0 to 25 m at 50 m, 0 to 40 m at 80 m).
    rec = os.path.join(tmp, "axes.znt")
    with open(rec, "wb") as f:
        for i in range(300):
            rng = b"50" if i < 150 else b"80"
            f.write(complete(b"$PTLX,111,A,7,123,M," + rng + b",35,0," +
                             bytes([15 * 17]) * 100 + bytes(100)))
            t = b"10:%02d:%02d.%02d" % (30 + i // 600, i // 10 % 60, i % 10 * 10)
            f.write(complete(b"$PTLX,151,10/12/04," + t + b", 41.5,-71.25,1.0,2.0,"))
    out = os.path.join(tmp, "axes.png")
    rc, stdout, err = run(rec, "-o", out, "--height", "200", "--axes")
    check(rc == 0, f"axes rc {rc} {err!r}")
    width, height, palette, rows = read_png(out)
    left, top, right, bottom = 64, 28, 64, 36
    check((width, height) == (left + 300 + right, top + 200 + bottom), f"axes size {width} {height}")
    black = palette.index((0, 0, 0))

    def ink(x0, y0, x1, y1):
        return sum(1 for y in range(y0, y1) for x in range(x0, x1) if rows[y][x] == black)

    check(ink(0, 0, width, top - 4) > 100, "a title")
    check(ink(0, top, left - 8, top + 200) > 50, "depth labels")
    check(ink(left, top + 202, left + 300, top + 200 + 20) > 50, "time labels")
    # Every ping at the largest range, 80 m: a 50 m ping's 25 m is row 62.
    level = lambda x, y: rows[top + y][left + x]
    check(level(10, 55) == 15 and level(10, 70) == 0, "50 m ping drawn on the 80 m scale")
    check(level(200, 95) == 15 and level(200, 105) == 0, "80 m ping")
    rc, _, err = run(rec, "-o", out, "--axes", "--zoom")
    check(rc == 2 and "--axes draws full-range" in err, f"axes with zoom: rc {rc} {err!r}")


with tempfile.TemporaryDirectory() as tmp:
    test_pixels(tmp)
    test_axes(tmp)
    test_split(tmp)
    test_errors(tmp)
    test_inputs_are_never_overwritten(tmp)

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
