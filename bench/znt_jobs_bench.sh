#!/bin/sh
# `znt info` and `znt verify` over a day of recordings, one file at a time and
# with -j: the speed-up from checking files on several cores.
#
# usage: bench/znt_jobs_bench.sh BUILD_DIR [FILES] [MEBIBYTES_EACH] [JOBS]
#   BUILD_DIR holds bin/znt and bin/protocol_bench (a Release build).
#   JOBS defaults to the number of cores.
set -eu

build=${1:?usage: znt_jobs_bench.sh BUILD_DIR [FILES] [MEBIBYTES_EACH] [JOBS]}
files=${2:-4}
size=${3:-128}
jobs=${4:-$(nproc)}
znt=$build/bin/znt
maker=$build/bin/protocol_bench
for exe in "$znt" "$maker"; do
    [ -x "$exe" ] || { echo "znt_jobs_bench: $exe is not built" >&2; exit 2; }
done

dir=$(mktemp -d -t znt-jobs-bench.XXXXXX)
trap 'rm -rf "$dir"' EXIT INT TERM

"$maker" --make-recording "$dir/1.znt" "$size"
i=2
while [ "$i" -le "$files" ]; do
    cp "$dir/1.znt" "$dir/$i.znt"
    i=$((i + 1))
done
ls "$dir"/*.znt >"$dir/list"
cat "$dir"/*.znt >/dev/null
total=$(cat "$dir"/*.znt | wc -c)

run() {
    label=$1
    shift
    /usr/bin/time -f "%e %M" -o "$dir/time" "$@" >/dev/null || true
    read -r wall rss <"$dir/time"
    awk -v l="$label" -v b="$total" -v w="$wall" -v r="$rss" 'BEGIN {
        printf "%-22s %8.1f MB in %6.2f s  %8.1f MB/s  max RSS %d KiB\n",
               l, b / 1e6, w, (w > 0 ? b / 1e6 / w : 0), r }'
}

for command in info verify; do
    run "$command -j 1" "$znt" "$command" --from "$dir/list"
    run "$command -j $jobs" "$znt" "$command" -j "$jobs" --from "$dir/list"
done
