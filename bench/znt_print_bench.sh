#!/bin/sh
# End-to-end time of `znt print` over a recording of 100,000 pings (and as
# many position records) onto the paper roll, with the default settings.
#
# usage: bench/znt_print_bench.sh BUILD_DIR [PINGS]
#   BUILD_DIR holds bin/znt (a Release build).
set -eu

build=${1:?usage: znt_print_bench.sh BUILD_DIR [PINGS]}
pings=${2:-100000}
znt=$build/bin/znt
[ -x "$znt" ] || { echo "znt_print_bench: $znt is not built" >&2; exit 2; }

dir=$(mktemp -d -t znt-print-bench.XXXXXX)
trap 'rm -rf "$dir"' EXIT INT TERM

# Pings whose bottom echo wanders down and up, each followed by a position.
python3 - "$dir/survey.znt" "$pings" <<'PY'
import random, sys
def complete(body):
    v = 0
    for b in body[1:]:
        v ^= b
    return body + b"*%02X\r\n" % v
rng = random.Random(7)
pos = complete(b"$PTLX,151,12/06/24,10:30:00.000,5030.1234,N,00100.5678,W,123.4,5.6,")
pings = []
for p in range(256):
    bottom = 60 + (p if p < 128 else 255 - p)
    payload = bytes(rng.randrange(0, 4) * 17 if not bottom <= k < bottom + 6 else 0xFF
                    for k in range(200))
    pings.append(complete(b"$PTLX,111,A,7,123,M,50,35,0," + payload))
with open(sys.argv[1], "wb") as f:
    for i in range(int(sys.argv[2])):
        f.write(pings[i % 256])
        f.write(pos)
PY

start=$(date +%s.%N)
"$znt" print "$dir/survey.znt" -o "$dir/roll.png" >/dev/null
end=$(date +%s.%N)
rolls=$(ls "$dir"/roll*.png | wc -l)
awk -v s="$start" -v e="$end" -v n="$pings" -v r="$rolls" 'BEGIN {
    t = e - s
    printf "znt print: %d pings in %.2f s (%.0f pings/s), %d roll files\n", n, t, n / t, r
}'
