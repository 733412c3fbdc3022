#!/usr/bin/env bash
# Builds everything and runs every test through ctest.  ./test.sh --asan runs
# the unit tests under the address and undefined-behaviour sanitizers instead.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

preset=debug
if [ "${1:-}" = "--asan" ]; then preset=asan; fi

cmake --preset "$preset" -DKAVREL_WERROR=ON >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(nproc)" --timeout 300
