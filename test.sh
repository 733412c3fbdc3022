#!/usr/bin/env bash
# Builds everything and runs every test through ctest (the fuzz corpora and
# past findings are replayed as the tests labelled fuzz-replay).
#   ./test.sh --asan           the unit tests under the address and
#                              undefined-behaviour sanitizers instead
#   ./test.sh --fuzz [SECONDS] each libFuzzer harness for SECONDS (default 60),
#                              one after the other; fails on any finding
set -euo pipefail
cd "$(dirname "$0")"

if [ "${1:-}" = "--fuzz" ]; then
  seconds="${2:-60}"
  case "$seconds" in ''|*[!0-9]*) echo "usage: ./test.sh --fuzz [SECONDS]" >&2; exit 2 ;; esac
  scripts/install-deps.sh --fuzz
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$(nproc)"
  out=build/fuzz/runs
  mkdir -p "$out"
  failed=0
  for exe in build/fuzz/bin/*_fuzz; do
    name="$(basename "$exe" _fuzz)"
    # New inputs go to a working corpus under build/; the seeds and past
    # findings in the repository are read, never written.
    mkdir -p "$out/$name/corpus" "$out/$name/findings"
    dirs=("$out/$name/corpus" "fuzz/corpus/$name")
    [ -d "fuzz/regressions/$name" ] && dirs+=("fuzz/regressions/$name")
    # One process, one worker (libFuzzer's default; -jobs would fork a child
    # that logs to fuzz-0.log in the current folder).
    if "$exe" -max_total_time="$seconds" -dict=fuzz/kavrel.dict \
        -print_final_stats=1 -artifact_prefix="$out/$name/findings/" "${dirs[@]}" \
        >"$out/$name.log" 2>&1; then
      result="ok"
    else
      result="FINDING: see $out/$name/findings/ and $out/$name.log"
      failed=1
    fi
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$name.log")"
    speed="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$out/$name.log")"
    printf '%-18s %12s executions %8s/s  %s\n' "$name" "${runs:-?}" "${speed:-?}" "$result"
  done
  if [ "$failed" -ne 0 ]; then
    echo "Copy each finding into fuzz/regressions/<name>/ once it is fixed." >&2
  fi
  exit "$failed"
fi

scripts/install-deps.sh

preset=debug
if [ "${1:-}" = "--asan" ]; then preset=asan; fi

cmake --preset "$preset" -DKAVREL_WERROR=ON >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(nproc)" --timeout 300
