#!/bin/sh
# End-to-end throughput of `znt info` on a large recording of 111 pings and
# 151 position records, and its peak memory for a small and a large file
# (memory must not grow with the file).
#
# usage: bench/znt_info_bench.sh BUILD_DIR [MEBIBYTES]
#   BUILD_DIR holds bin/znt and bin/protocol_bench (a Release build).
set -eu

build=${1:?usage: znt_info_bench.sh BUILD_DIR [MEBIBYTES]}
size=${2:-1024}
znt=$build/bin/znt
maker=$build/bin/protocol_bench
for exe in "$znt" "$maker"; do
    [ -x "$exe" ] || { echo "znt_info_bench: $exe is not built" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "znt_info_bench: /usr/bin/time is needed" >&2; exit 2; }

dir=$(mktemp -d -t znt-bench.XXXXXX)
trap 'rm -rf "$dir"' EXIT INT TERM

"$maker" --make-recording "$dir/small.znt" 64
"$maker" --make-recording "$dir/big.znt" "$size"

# run LABEL FILE: one `znt info` under /usr/bin/time; prints MB/s and max RSS.
run() {
    bytes=$(stat -c %s "$2")
    /usr/bin/time -v "$znt" info "$2" >"$dir/out" 2>"$dir/time"
    awk -v label="$1" -v bytes="$bytes" '
        /Elapsed \(wall clock\)/ {
            n = split($NF, t, ":"); s = 0
            for (i = 1; i <= n; i++) s = s * 60 + t[i]
        }
        /Maximum resident set size/ { rss = $NF }
        END {
            printf "%-22s %8.1f MB  %7.3f s  %8.1f MB/s  max RSS %d KiB\n",
                   label, bytes / 1e6, s, (s > 0 ? bytes / 1e6 / s : 0), rss
        }' "$dir/time"
}

run "big, first run" "$dir/big.znt"
run "big, cached" "$dir/big.znt"
run "small (64 MiB), cached" "$dir/small.znt"
grep -E 'sentences|pings' "$dir/out" | sed 's/^/  small file: /'
