#!/bin/sh
# Throughput of `znt export` in each format, in MB/s of input, with peak
# memory, on a recording of 111 pings and 151 position records; and, for
# reference, how long the system alone takes to write as many bytes as the
# SEG-Y export does (a SEG-Y trace is about six times its ping sentence).
#
# usage: bench/znt_export_bench.sh BUILD_DIR [MEBIBYTES] [OUTPUT_DIR]
#   BUILD_DIR holds bin/znt and bin/protocol_bench (a Release build).
#   OUTPUT_DIR receives the exports (default: a temporary folder); a RAM
#   folder such as /dev/shm measures the program rather than the disk.
set -eu

build=${1:?usage: znt_export_bench.sh BUILD_DIR [MEBIBYTES] [OUTPUT_DIR]}
size=${2:-256}
znt=$build/bin/znt
maker=$build/bin/protocol_bench
for exe in "$znt" "$maker"; do
    [ -x "$exe" ] || { echo "znt_export_bench: $exe is not built" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "znt_export_bench: /usr/bin/time is needed" >&2; exit 2; }

dir=$(mktemp -d -t znt-export-bench.XXXXXX)
out=$(mktemp -d -p "${3:-${TMPDIR:-/tmp}}" znt-export-out.XXXXXX)
trap 'rm -rf "$dir" "$out"' EXIT INT TERM

"$maker" --make-recording "$dir/rec.znt" "$size"
cat "$dir/rec.znt" >/dev/null  # cached, as a recording just copied in is
bytes=$(stat -c %s "$dir/rec.znt")

# run LABEL ARGS...: one run under /usr/bin/time; MB/s of input and max RSS.
run() {
    label=$1
    shift
    /usr/bin/time -f "%e %U %S %M" -o "$dir/time" "$@" >/dev/null
    read -r wall user sys rss <"$dir/time"
    awk -v l="$label" -v b="$bytes" -v w="$wall" -v u="$user" -v s="$sys" -v r="$rss" 'BEGIN {
        printf "%-16s %8.1f MB in %6.2f s (cpu %5.2f user %5.2f sys)  %7.1f MB/s  max RSS %d KiB\n",
               l, b / 1e6, w, u, s, (w > 0 ? b / 1e6 / w : 0), r }'
}

for format in csv gpx kml geojson segy; do
    run "export $format" "$znt" export "$format" "$dir/rec.znt" -o "$out/rec.$format"
    written=$(cat "$out"/rec* | wc -c)
    printf '                 wrote %.1f MB\n' "$(echo "$written / 1000000" | bc -l)"
    rm -f "$out"/rec*
done

# The write alone: as many bytes as the SEG-Y export wrote, in 4 MiB blocks.
"$znt" export segy "$dir/rec.znt" -o "$out/rec.sgy" >/dev/null
blocks=$(( $(stat -c %s "$out/rec.sgy") / 4194304 ))
rm -f "$out/rec.sgy"
/usr/bin/time -f "%e %U %S" -o "$dir/time" dd if=/dev/zero of="$out/zero" bs=4M count="$blocks" \
    conv=fdatasync status=none
read -r wall user sys <"$dir/time"
echo "write alone      $(( blocks * 4 )) MiB of zeros in $wall s ($sys s sys): the floor of the SEG-Y export"
