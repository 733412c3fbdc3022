#!/usr/bin/env bash
# Builds the program (installing what it needs on Debian 12) and runs it
# against the simulated sensor, GPS and event source. Arguments are passed on
# to kavrel (for example: ./run.sh --settings my.ini).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
bin=build/release/bin

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin/kavrel" --simulate "$@"
fi

# No display: record a simulated survey without windows, then draw it.
echo "No display found: recording a 30 s simulated survey without windows instead."
out=$(mktemp -d "${TMPDIR:-/tmp}/kavrel-run-XXXXXX")
"$bin/kavrel" --headless --simulate --settings "$out/kavrel.ini" \
  --start-pinging --record --record-dir "$out" --duration 30 "$@"
"$bin/znt" info "$out"/*.znt
"$bin/znt" render "$out"/*.znt -o "$out/echogram.png" --palette ocean
echo "Record file(s) and the rendered echogram are in $out"
