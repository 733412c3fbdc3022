#!/bin/sh
# Time of `znt render` on a recording of about 100,000 pings (with as many
# position records), and its peak memory.
#
# usage: bench/render_bench.sh BUILD_DIR
#   BUILD_DIR holds bin/znt and bin/protocol_bench (a Release build with
#   benchmarks).
set -eu

build=${1:?usage: render_bench.sh BUILD_DIR}
znt=$build/bin/znt
maker=$build/bin/protocol_bench
for exe in "$znt" "$maker"; do
    [ -x "$exe" ] || { echo "render_bench: $exe is not built" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "render_bench: /usr/bin/time is needed" >&2; exit 2; }

dir=$(mktemp -d -t znt-render-bench.XXXXXX)
trap 'rm -rf "$dir"' EXIT INT TERM

# 30 MiB of 111 + 151 pairs is about 100,000 pings.
"$maker" --make-recording "$dir/big.znt" 30
"$znt" info "$dir/big.znt" | grep -E '^ *pings'
for run in first cached; do
    /usr/bin/time -f "$run run: %e s, max RSS %M KiB" "$znt" render "$dir/big.znt" \
        -o "$dir/out.png" >/dev/null
done
