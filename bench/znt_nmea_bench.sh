#!/bin/sh
# End-to-end throughput of `znt nmea` (summary) on a large NMEA log made of
# the real receiver logs in tests/data/nmea, repeated, and its peak memory for
# a small and a large log (memory must not grow with the file).
#
# usage: bench/znt_nmea_bench.sh BUILD_DIR [MEGABYTES]
#   BUILD_DIR holds bin/znt (a Release build).
set -eu

build=${1:?usage: znt_nmea_bench.sh BUILD_DIR [MEGABYTES]}
size=${2:-200}
znt=$build/bin/znt
logs=$(dirname "$0")/../tests/data/nmea/gpsd
[ -x "$znt" ] || { echo "znt_nmea_bench: $znt is not built" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "znt_nmea_bench: /usr/bin/time is needed" >&2; exit 2; }

dir=$(mktemp -d -t znt-nmea-bench.XXXXXX)
trap 'rm -rf "$dir"' EXIT INT TERM

# One pass over all the logs (about 330 kB), then doubled up to the size.
cat "$logs"/*.log >"$dir/small.nmea"
cp "$dir/small.nmea" "$dir/big.nmea"
want=$((size * 1000000))
while [ "$(stat -c %s "$dir/big.nmea")" -lt "$want" ]; do
    cat "$dir/big.nmea" "$dir/big.nmea" >"$dir/next.nmea"
    mv "$dir/next.nmea" "$dir/big.nmea"
done
head -c "$want" "$dir/big.nmea" >"$dir/cut.nmea"
mv "$dir/cut.nmea" "$dir/big.nmea"

# run LABEL FILE [OPTIONS]: one `znt nmea` under /usr/bin/time; prints MB/s and max RSS.
run() {
    label=$1
    file=$2
    shift 2
    bytes=$(stat -c %s "$file")
    /usr/bin/time -v "$znt" nmea "$file" "$@" >"$dir/out" 2>"$dir/time"
    awk -v label="$label" -v bytes="$bytes" '
        /Elapsed \(wall clock\)/ {
            n = split($NF, t, ":"); s = 0
            for (i = 1; i <= n; i++) s = s * 60 + t[i]
        }
        /User time/ { user = $NF }
        /System time/ { sys = $NF }
        /Maximum resident set size/ { rss = $NF }
        END {
            cpu = user + sys
            printf "%-26s %7.1f MB  %6.3f s wall %6.3f s cpu  %7.1f MB/s (cpu %7.1f)  max RSS %d KiB\n",
                   label, bytes / 1e6, s, cpu, (s > 0 ? bytes / 1e6 / s : 0),
                   (cpu > 0 ? bytes / 1e6 / cpu : 0), rss
        }' "$dir/time"
}

cat "$dir/big.nmea" >/dev/null
run "big, first run" "$dir/big.nmea"
run "big, cached" "$dir/big.nmea"
run "big, cached, gga/hdt" "$dir/big.nmea" --position gga --heading hdt
run "small, cached" "$dir/small.nmea"
grep -E 'lines|accepted' "$dir/out" | sed 's/^/  small file: /'
