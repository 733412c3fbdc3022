#!/usr/bin/env python3
"""znt export read back by the field's own tools: segyio and GDAL's ogrinfo.

usage: znt_export_test.py ZNT DATA_DIR GROUP   (GROUP: segy, vector, input)

The fixture survey is tests/data/survey-1.znt and survey-2.znt (one recording
split in two files; see tests/data/README.md). Every value expected below is
what those files hold.
"""
import datetime
import os
import re
import shutil
import subprocess
import sys
import tempfile

ZNT, DATA, GROUP = sys.argv[1], sys.argv[2], sys.argv[3]
SURVEY = [os.path.join(DATA, "survey-1.znt"), os.path.join(DATA, "survey-2.znt")]
failures = []

P1 = (43.2500, -70.1000, "2025-06-15T12:00:01")
P2 = (43.2501, -70.0998, "2025-06-15T12:00:02")
P3 = (43.2503, -70.0995, "2025-06-15T12:00:04")
P4 = (43.2504, -70.0993, "2025-06-15T12:00:05")
P5 = (43.2506, -70.0990, "2025-06-15T12:00:07")
# (ping, position or None, depth m, range m, gain, payload number k)
PINGS = [
    (1, None, 10.1, 50, 30, 1),
    (2, P1, 10.2, 50, 30, 2),
    (3, P2, 10.3, 50, 31, 3),
    (4, P2, 10.4, 50, 31, 4),   # no position record behind it: the one before
    (5, P3, 10.5, 50, 32, 5),
    (6, P4, 25.0, 100, 33, 6),  # second file, new range
    (7, P4, 25.1, 100, 33, 7),
    (8, P5, 25.2, 100, 34, 9),  # the ping between had a bad checksum
]
TRACK = [P1, P2, P3, P4, P5]  # positioned pings, repeated positions once
MARKS = [(P2, "2025-06-15T12:00:03", "Start of line 7"),
         (P5, "2025-06-15T12:00:08", "Buoy & <wreck>")]


def check(condition, what):
    if not condition:
        failures.append(what)


def expect_eq(got, want, what):
    check(got == want, f"{what}: got {got!r}, want {want!r}")


def near(got, want, what, tol=1e-7):
    check(abs(got - want) <= tol, f"{what}: got {got!r}, want {want!r}")


def payload(k):
    return bytes(((i * 7 + k * 13) % 256) if (i * 7 + k * 13) % 256 != 0x0D else 0x0E
                 for i in range(200))


def sent_samples(k):
    """The 400 samples of a ping: low nibble first."""
    out = []
    for b in payload(k):
        out += [b & 0x0F, b >> 4]
    return out


def export(fmt, out, *args, inputs=SURVEY):
    p = subprocess.run([ZNT, "export", fmt, *inputs, "-o", out, *args],
                       capture_output=True, timeout=120)
    return p.returncode, p.stdout.decode(), p.stderr.decode()


def test_segy():
    import segyio
    with tempfile.TemporaryDirectory() as tmp:
        for mode, count in (("sent", 400), ("display", 1600)):
            out = os.path.join(tmp, f"{mode}.sgy")
            rc, stdout, err = export("segy", out, "--samples", mode)
            second = os.path.join(tmp, f"{mode}-2.sgy")
            expect_eq((rc, err), (0, ""), f"segy {mode} exit")
            check(f"wrote {out} {second}" in stdout, f"segy {mode}: files named: {stdout!r}")
            check("8 pings (1 without a position), 2 text records" in stdout,
                  f"segy {mode} summary: {stdout!r}")
            made = {"sent.sgy", "sent-2.sgy"} | ({"display.sgy", "display-2.sgy"}
                                                 if mode == "display" else set())
            expect_eq(set(os.listdir(tmp)), made, f"segy {mode}: only the finished files")
            for path, pings, range_m in ((out, PINGS[:5], 50), (second, PINGS[5:], 100)):
                check_segy_file(segyio, path, pings, range_m, count, mode)
        test_segy_zoom(segyio, tmp)


def test_segy_zoom(segyio, tmp):
    """The zoom pings of good.znt: a 121 and a 161 (offset 10 m, range 25 m)
    after the second 111 and its position record."""
    out = os.path.join(tmp, "zoom.sgy")
    rc, stdout, err = export("segy", out, "--channel", "zoom",
                             inputs=[os.path.join(DATA, "good.znt")])
    expect_eq((rc, err), (0, ""), "segy zoom exit")
    check("2 pings (0 without a position)" in stdout, f"segy zoom summary: {stdout!r}")
    awkward = bytes([0x2C, 0x2A, 0x00, 0x24, 0x0D, 0x41, 0x0A, 0xFF, 0x80, 0x22]) * 20
    F = segyio.TraceField
    with segyio.open(out, ignore_geometry=True) as f:
        expect_eq(f.tracecount, 2, "segy zoom traces")
        expect_eq(f.bin[segyio.BinField.Interval], round(2 * 25 / (1500 * 400) * 1e6),
                  "segy zoom interval")
        for i, want in enumerate(([v for b in awkward for v in (b & 0x0F, b >> 4)],
                                  [3] * 400)):
            expect_eq([int(v) for v in f.trace[i]], want, f"segy zoom trace {i} samples")
            expect_eq(f.header[i][F.DelayRecordingTime], round(2 * 10 / 1500 * 1000),
                      f"segy zoom trace {i} delay")
            near(f.header[i][F.SourceY] / 3.6e6, 41.5, f"segy zoom trace {i} latitude", 1e-6)


def check_segy_file(segyio, path, pings, range_m, count, mode):
    name = os.path.basename(path)
    F = segyio.TraceField
    with segyio.open(path, ignore_geometry=True) as f:
        expect_eq(f.tracecount, len(pings), f"{name} traces")
        expect_eq(len(f.samples), count, f"{name} samples per trace")
        interval = round(2 * range_m / (1500 * count) * 1e6)
        expect_eq(f.bin[segyio.BinField.Interval], interval, f"{name} interval")
        expect_eq(f.bin[segyio.BinField.Format], 5, f"{name} format")
        expect_eq(f.bin[segyio.BinField.MeasurementSystem], 1, f"{name} metres")
        expect_eq(f.bin[segyio.BinField.SEGYRevision], 0x0100, f"{name} revision")
        expect_eq(f.bin[segyio.BinField.TraceFlag], 1, f"{name} fixed length")
        text = bytes(f.text[0]).decode("ascii", "replace")
        for want in ("survey-1.znt", "survey-2.znt", "SOUND SPEED 1500.0 M/S",
                     f"SAMPLES: {count} PER TRACE", "C39 SEG Y REV1"):
            check(want in text, f"{name} textual header lacks {want!r}")
        for i, (number, pos, depth, _, _, k) in enumerate(pings):
            h = f.header[i]
            what = f"{name} trace {i}"
            expect_eq(h[F.TRACE_SEQUENCE_FILE], i + 1, f"{what} sequence in file")
            expect_eq(h[F.TRACE_SEQUENCE_LINE], number, f"{what} sequence in line")
            expect_eq(h[F.FieldRecord], number, f"{what} ping number")
            expect_eq(h[F.TraceIdentificationCode], 1, f"{what} trace id")
            expect_eq(h[F.SourceWaterDepth], round(depth * 100), f"{what} water depth")
            expect_eq(h[F.ElevationScalar], -100, f"{what} depth scalar")
            expect_eq(h[F.SourceGroupScalar], -1000, f"{what} coordinate scalar")
            expect_eq(h[F.CoordinateUnits], 2, f"{what} coordinate units")
            expect_eq(h[F.TimeBaseCode], 4, f"{what} time basis")
            lat, lon = (pos[0], pos[1]) if pos else (0, 0)
            for xf, yf in ((F.SourceX, F.SourceY), (F.GroupX, F.GroupY), (F.CDP_X, F.CDP_Y)):
                near(h[xf] / 1000 / 3600, lon, f"{what} X {xf}", 1e-6)
                near(h[yf] / 1000 / 3600, lat, f"{what} Y {yf}", 1e-6)
            if pos:
                t = datetime.datetime.fromisoformat(pos[2])
                got = (h[F.YearDataRecorded], h[F.DayOfYear], h[F.HourOfDay],
                       h[F.MinuteOfHour], h[F.SecondOfMinute])
                expect_eq(got, (t.year, t.timetuple().tm_yday, t.hour, t.minute, t.second),
                          f"{what} time")
            samples = [float(v) for v in f.trace[i]]
            sent = sent_samples(k)
            if mode == "sent":
                expect_eq(samples, [float(v) for v in sent], f"{what} samples")
            else:
                # Every fourth display sample is a sent one; the rest lie
                # between them, within 0 to 15.
                expect_eq(samples[::4], [float(v) for v in sent], f"{what} display samples")
                check(all(0 <= v <= 15 and v == int(v) for v in samples),
                      f"{what} display sample values")


def ogr_layers(path, *options):
    """Layer name -> list of (fields dict, geometry WKT) as ogrinfo reads them."""
    p = subprocess.run(["ogrinfo", "-ro", "-al", *options, path], capture_output=True,
                       timeout=60)
    expect_eq(p.returncode, 0, f"ogrinfo {os.path.basename(path)}: {p.stderr.decode()}")
    layers, feature = {}, None
    for line in p.stdout.decode("utf-8").splitlines():
        m = re.match(r"OGRFeature\((.*)\):\d+$", line)
        if m:
            feature = ({}, None)
            layers.setdefault(m.group(1), []).append(feature)
            continue
        if feature is None:
            continue
        m = re.match(r"  (\w+) \((\w+)\) = (.*)$", line)
        if m:
            feature[0][m.group(1)] = m.group(3)
        elif re.match(r"  [A-Z]+", line):
            layers[list(layers)[-1]][-1] = (feature[0], line.strip())
            feature = layers[list(layers)[-1]][-1]
    return layers


def coords(wkt):
    """The (lon, lat) pairs of a WKT geometry."""
    body = wkt[wkt.index("(") :].strip("()")
    out = []
    for part in re.split(r"\)?\s*,\s*\(?", body):
        nums = [float(v) for v in part.strip("() ").split()]
        out.append((nums[0], nums[1]))
    return out


def ogr_time(text):
    """'2025/06/15 12:00:01+00' -> '2025-06-15T12:00:01'."""
    return text.replace("/", "-").replace(" ", "T").removesuffix("+00")


def check_coords(got, want, what):
    expect_eq(len(got), len(want), f"{what} points")
    for i, ((glon, glat), p) in enumerate(zip(got, want)):
        near(glon, p[1], f"{what} point {i} lon")
        near(glat, p[0], f"{what} point {i} lat")


def test_vector():
    with tempfile.TemporaryDirectory() as tmp:
        out = {}
        for fmt in ("csv", "gpx", "kml", "geojson"):
            out[fmt] = os.path.join(tmp, f"survey.{fmt}")
            rc, stdout, err = export(fmt, out[fmt])
            expect_eq((rc, err), (0, ""), f"{fmt} exit")

        rows = ogr_layers(out["csv"], "-oo", "X_POSSIBLE_NAMES=lon", "-oo",
                          "Y_POSSIBLE_NAMES=lat", "-oo", "AUTODETECT_TYPE=YES")["survey"]
        expect_eq(len(rows), len(PINGS), "csv rows")
        for (fields, geom), (number, pos, depth, range_m, gain, _) in zip(rows, PINGS):
            what = f"csv ping {number}"
            expect_eq(int(fields["ping"]), number, f"{what} number")
            check_coords(coords(geom), [pos or (0, 0)], what)
            near(float(fields["depth_m"]), depth, f"{what} depth", 1e-9)
            near(float(fields["range_m"]), range_m, f"{what} range", 1e-9)
            expect_eq(int(fields["gain"]), gain, f"{what} gain")
            expect_eq(ogr_time(fields["time"]) if "time" in fields else None,
                      pos[2] if pos else None, f"{what} time")

        gpx = ogr_layers(out["gpx"])
        check_marks(gpx["waypoints"], "gpx waypoint", "name", "time")
        expect_eq(len(gpx["tracks"]), 1, "gpx tracks")
        check_coords(coords(gpx["tracks"][0][1]), TRACK, "gpx track")
        points = gpx["track_points"]
        expect_eq([ogr_time(f["time"]) for f, _ in points], [p[2] for p in TRACK],
                  "gpx track point times")

        kml = ogr_layers(out["kml"])
        features = [f for layer in kml.values() for f in layer]
        marks = [f for f in features if f[1].startswith("POINT")]
        lines = [f for f in features if f[1].startswith("LINESTRING")]
        check_marks(marks, "kml placemark", "Name", "timestamp")
        expect_eq(len(lines), 1, "kml tracks")
        if lines:
            check_coords(coords(lines[0][1]), TRACK, "kml track")

        geo = ogr_layers(out["geojson"])["survey"]
        check_marks([f for f in geo if f[0].get("kind") == "mark"], "geojson point", "text",
                    "time")
        track = [f for f in geo if f[0].get("kind") == "track"]
        expect_eq(len(track), 1, "geojson tracks")
        if track:
            check(track[0][1].startswith("LINESTRING"), "geojson track is a LineString")
            check_coords(coords(track[0][1]), TRACK, "geojson track")
            times = re.findall(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d", track[0][0]["times"])
            expect_eq(times, [p[2] for p in TRACK], "geojson track times")


def check_marks(features, what, text_key, time_key):
    expect_eq(len(features), len(MARKS), f"{what}s")
    for (fields, geom), (pos, time, text) in zip(features, MARKS):
        check_coords(coords(geom), [pos], f"{what} {text}")
        expect_eq(fields.get(text_key), text, f"{what} text")
        expect_eq(ogr_time(fields.get(time_key, "")), time, f"{what} time")


def test_input():
    with tempfile.TemporaryDirectory() as tmp:
        noise = os.path.join(tmp, "noise.znt")
        with open(noise, "wb") as f:
            f.write(bytes((i * 37 + 11) % 256 for i in range(200000)))
        no_positions = os.path.join(tmp, "nopos.znt")
        with open(SURVEY[0], "rb") as src, open(no_positions, "wb") as f:
            f.write(b"".join(l for l in src.readlines() if not l.startswith(b"$PTLX,151,")))
        changing = os.path.join(tmp, "changing.znt")
        make_changing_ranges(changing, 150)
        cases = [
            ("noise", [noise], "segy", "no pings"),
            ("no position records", [no_positions], "csv", "no position records"),
            ("a range change every ping", [changing], "segy", "change too often"),
            ("missing input", [os.path.join(tmp, "absent.znt")], "csv", "No such file"),
            ("missing output folder", SURVEY, "gpx", "cannot create"),
        ]
        for name, inputs, fmt, message in cases:
            folder = os.path.join(tmp, "out-" + name.replace(" ", "-"))
            os.mkdir(folder)
            out = os.path.join(folder, "x." + fmt)
            if name == "missing output folder":
                out = os.path.join(folder, "missing", "x." + fmt)
            rc, stdout, err = export(fmt, out, inputs=inputs)
            expect_eq(rc, 2, f"{name}: exit status")
            check(message in err, f"{name}: message {err!r} lacks {message!r}")
            expect_eq(os.listdir(folder), [], f"{name}: output left behind")

        # The output never replaces a record file of the survey, not even a
        # later SEG-Y part's name.
        copy1, copy2 = os.path.join(tmp, "copy.znt"), os.path.join(tmp, "copy-2.znt")
        shutil.copy(SURVEY[0], copy1)
        shutil.copy(SURVEY[1], copy2)
        for fmt, inputs in (("csv", [copy1, copy2]), ("segy", [copy1]), ("segy", [copy2])):
            rc, _, err = export(fmt, copy1, inputs=inputs)
            check(rc == 2 and "is one of the record files being exported" in err,
                  f"{fmt} onto {inputs}: {rc} {err!r}")
        for copy, original in ((copy1, SURVEY[0]), (copy2, SURVEY[1])):
            with open(copy, "rb") as a, open(original, "rb") as b:
                check(a.read() == b.read(), f"{copy} changed")

        rc, _, err = export("shp", os.path.join(tmp, "x"))
        check(rc == 2 and "unknown format" in err, f"unknown format: {rc} {err!r}")
        rc, _, err = export("segy", os.path.join(tmp, "x.sgy"), "--sound-speed", "fast")
        check(rc == 2 and "--sound-speed" in err, f"bad sound speed: {rc} {err!r}")


def make_changing_ranges(path, pings):
    sys.path.insert(0, DATA)
    import make_znt_fixtures as fx
    with open(path, "wb") as f:
        for i in range(pings):
            f.write(fx.ping_111(100, 10 + i, 30, payload(i)))
            f.write(fx.P1)


TESTS = {"segy": test_segy, "vector": test_vector, "input": test_input}
TESTS[GROUP]()
for f in failures:
    print("FAIL:", f)
print(f"{GROUP}: {len(failures)} failures")
sys.exit(1 if failures else 0)
