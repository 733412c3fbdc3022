#!/usr/bin/env python3
"""Damaged and hostile record files through `znt info`, `znt verify` and a
headless replay (`kavrel --headless --play --fast`): each ends in bounded
time with an exit status that says what happened and, where the file cannot
be read at all, a message naming it. None crashes, hangs or writes anything.

usage: bad_files_test.py ZNT KAVREL GOOD_ZNT
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile

ZNT, KAVREL, GOOD = sys.argv[1], sys.argv[2], sys.argv[3]
failures = []
CRASH = set(range(128, 256)) | {-s for s in range(1, 65)}


def check(condition, what):
    if not condition:
        failures.append(what)


def run(args, env=None, timeout=60):
    try:
        p = subprocess.run(args, capture_output=True, timeout=timeout, env=env,
                           stdin=subprocess.DEVNULL)
        return p.returncode, p.stdout.decode(errors="replace"), p.stderr.decode(errors="replace")
    except subprocess.TimeoutExpired:
        return None, "", "timed out"


with tempfile.TemporaryDirectory() as root:
    good = open(GOOD, "rb").read()
    rng = random.Random(5)
    files = {
        "empty": b"",
        "random": bytes(rng.randrange(256) for _ in range(200_000)),
        "one 10 MB line": b"$PTLX,111," + b"7" * (10 << 20),
        "NULs": b"\0" * 100_000,
        "truncated": good[: len(good) // 2 + 7],
    }
    paths = {}
    for name, data in files.items():
        path = os.path.join(root, name.replace(" ", "_") + ".znt")
        with open(path, "wb") as f:
            f.write(data)
        paths[name] = path
    paths["non-ASCII path"] = os.path.join(root, "Überfahrt-Nordsee-ø.znt")
    shutil.copy(GOOD, paths["non-ASCII path"])
    paths["directory"] = os.path.join(root, "folder.znt")
    os.mkdir(paths["directory"])
    paths["FIFO"] = os.path.join(root, "pipe.znt")
    os.mkfifo(paths["FIFO"])
    unreadable = os.path.join(root, "locked.znt")
    shutil.copy(GOOD, unreadable)
    os.chmod(unreadable, 0)
    if os.geteuid() != 0:  # root reads it anyway
        paths["unreadable"] = unreadable

    # What cannot be read at all is refused with a message naming the file.
    refused = {"directory", "FIFO", "unreadable"}
    runtime = os.path.join(root, "run")
    os.mkdir(runtime, 0o700)
    env = dict(os.environ, HOME=root, XDG_CONFIG_HOME=root, XDG_RUNTIME_DIR=runtime,
               QT_QPA_PLATFORM="offscreen")
    before = sorted(os.listdir(root))
    for name, path in paths.items():
        for args in ([ZNT, "info", path], [ZNT, "verify", path],
                     [KAVREL, "--headless", "--settings", os.path.join(root, "k.ini"),
                      "--play", path, "--fast"]):
            tool = " ".join(os.path.basename(a) for a in args[:2])
            code, out, err = run(args, env=env)
            what = f"{tool} on {name}"
            check(code is not None, f"{what}: hangs")
            check(code not in CRASH, f"{what}: crashed ({code}): {err[-300:]}")
            if name in refused:
                check(code == 2, f"{what}: exit {code}, expected 2")
                check(os.path.basename(path) in err, f"{what}: no message naming it: {err!r}")
            elif args[0] == KAVREL:
                check(code == 0, f"{what}: exit {code}: {err[-300:]}")
                check('"summary"' in out, f"{what}: no summary")
    after = sorted(n for n in os.listdir(root) if n != "k.ini")
    check(after == before, f"files appeared or vanished: {set(after) ^ set(before)}")

for f in failures:
    print("FAIL:", f)
print(f"{len(failures)} failed" if failures else "bad files: all passed")
sys.exit(1 if failures else 0)
