#!/usr/bin/env python3
"""znt info and verify with -j N and --from LISTFILE: the same output, in the
same order, with the same exit status as one file at a time.

usage: znt_jobs_test.py ZNT DATA_DIR
"""
import os
import subprocess
import sys
import tempfile

ZNT, DATA = sys.argv[1], sys.argv[2]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def znt(*args):
    p = subprocess.run([ZNT, *args], capture_output=True, timeout=120)
    return p.returncode, p.stdout.decode("latin-1"), p.stderr.decode("latin-1")


with tempfile.TemporaryDirectory() as tmp:
    names = ["good.znt", "faults.znt", "cut.znt", "survey-1.znt", "survey-2.znt"]
    files = [os.path.join(DATA, n) for n in names]
    missing = os.path.join(tmp, "missing.znt")
    # Many files, an unreadable one among them, so that workers run ahead of
    # the printing and the order still holds.
    many = (files * 8)[:37] + [missing] + files
    listfile = os.path.join(tmp, "list.txt")
    with open(listfile, "w") as f:
        f.write("\n".join(many[1:]) + "\r\n\n")

    for command in ("info", "verify"):
        one = znt(command, *many)
        check(one[0] == 2 and one[1] and missing in one[2], f"{command} -j 1: {one[0]} {one[2]!r}")
        for args in (["-j", "2", *many], ["-j", "5", many[0], "--from", listfile],
                     [many[0], "--from", listfile]):
            got = znt(command, *args)
            check(got == one, f"{command} {' '.join(args[:3])}...: differs from one at a time")
        clean = znt(command, "-j", "2", files[0], files[3])
        check(clean[0] == 0, f"{command} -j 2 of clean files: {clean[0]}")

    for args, message in ((["-j", "0", files[0]], "-j takes"),
                          (["-j", "x", files[0]], "-j takes"),
                          (["--from", missing], "cannot read the file list"),
                          ([], "no FILE given")):
        rc, out, err = znt("info", *args)
        check(rc == 2 and out == "" and message in err, f"info {args}: {rc} {err!r}")

for f in failures:
    print("FAIL:", f)
print(f"jobs: {len(failures)} failures")
sys.exit(1 if failures else 0)
