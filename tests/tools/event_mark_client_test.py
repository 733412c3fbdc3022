#!/usr/bin/env python3
"""`kavrel --event-mark` as a client: its two outcomes, against a stand-in
for the running program listening on the per-user socket.

usage: event_mark_client_test.py KAVREL
"""
import os
import socket
import subprocess
import sys
import tempfile
import threading

KAVREL = sys.argv[1]
SOCKET_NAME = "kavrel-event-mark"
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def run_client(runtime, config):
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=config,
               QT_QPA_PLATFORM="offscreen")
    p = subprocess.run([KAVREL, "--event-mark"], capture_output=True, timeout=30, env=env)
    return p.returncode, p.stdout.decode(), p.stderr.decode()


def serve_once(server, reply, received):
    conn, _ = server.accept()
    with conn:
        conn.settimeout(10)
        data = b""
        while not data.endswith(b"\n") and len(data) < 64:
            chunk = conn.recv(64)
            if not chunk:
                break
            data += chunk
        received.append(data)
        if reply:
            conn.sendall(reply)


def with_server(runtime, config, reply):
    received = []
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as server:
        server.bind(os.path.join(runtime, SOCKET_NAME))
        server.listen(1)
        server.settimeout(20)
        thread = threading.Thread(target=serve_once, args=(server, reply, received))
        thread.start()
        result = run_client(runtime, config)
        thread.join()
    os.unlink(os.path.join(runtime, SOCKET_NAME))
    return result, received


with tempfile.TemporaryDirectory() as runtime, tempfile.TemporaryDirectory() as config:
    os.chmod(runtime, 0o700)

    rc, out, err = run_client(runtime, config)
    check(rc == 1 and out == "" and err.startswith("kavrel: No running Kavrel program to mark: ")
          and err.count("\n") == 1, f"no program: rc={rc} out={out!r} err={err!r}")

    (rc, out, err), received = with_server(runtime, config, b"OK\n")
    check((rc, out, err) == (0, "", ""), f"marked: rc={rc} out={out!r} err={err!r}")
    check(received == [b"MARK\n"], f"request sent: {received!r}")

    (rc, out, err), received = with_server(runtime, config, b"")
    check(rc == 1 and "did not answer" in err, f"no answer: rc={rc} err={err!r}")

    # A client opens no settings of its own.
    check(os.listdir(config) == [], f"settings written by the client: {os.listdir(config)}")

    os.chmod(runtime, 0o755)
    rc, out, err = run_client(runtime, config)
    check(rc == 1 and "open to other users" in err, f"open runtime folder: rc={rc} err={err!r}")

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
