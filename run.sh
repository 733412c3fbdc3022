#!/usr/bin/env bash
# Builds the program (installing what it needs on Debian 12) and runs it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
bin=build/release/bin

if [ -x "$bin/znt" ]; then
  echo "Summary of the sample recording data/sample.znt:"
  exec "$bin/znt" info data/sample.znt "$@"
fi
echo "run.sh: nothing to run yet" >&2
exit 1
