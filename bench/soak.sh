#!/bin/sh
# A day at sea, compressed: PINGS pings (default 864,000 = 24 h at 10 pings a
# second) through `kavrel --headless` with recording and automatic splitting
# on, the simulator pinging as fast as the port takes them. At the end:
# every ping the simulator sent is in the record files, the program's
# memory after warm-up, and its CPU per ping over the run, in tenths.
#
# usage: bench/soak.sh BUILD_DIR [PINGS [SPLIT_MB]]
#   BUILD_DIR holds bin/kavrel, bin/kavrel-sim and bin/znt (a Release build).
set -eu
. "$(dirname "$0")/wait_for.sh"

build=${1:?usage: soak.sh BUILD_DIR [PINGS [SPLIT_MB]]}
pings=${2:-864000}
split=${3:-20}
kavrel=$build/bin/kavrel
sim=$build/bin/kavrel-sim
znt=$build/bin/znt
for exe in "$kavrel" "$sim" "$znt"; do
    [ -x "$exe" ] || { echo "soak: $exe is not built" >&2; exit 2; }
done

dir=$(mktemp -d -t kavrel-soak.XXXXXX)
simpid=
kpid=
cleanup() {
    set +e
    [ -n "$kpid" ] && kill "$kpid" 2>/dev/null && wait "$kpid" 2>/dev/null
    [ -n "$simpid" ] && kill "$simpid" 2>/dev/null && wait "$simpid" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP PIPE

"$sim" --dir "$dir/sim" --gps-rate 1 --rate-limit off >"$dir/sim.out" 2>&1 </dev/null &
simpid=$!
wait_for "$dir/sim.out" '^ready$' "the simulator"
mkdir -m 700 "$dir/run" "$dir/rec"
printf '[Configuration]\nData%%20Logging%%20Path=%s/rec/\nEnable%%20Automatic%%20File%%20Size=1\nAutomatic%%20File%%20Size%%20(MB)=%s\n' \
    "$dir" "$split" >"$dir/kavrel.ini"

HOME=$dir XDG_CONFIG_HOME=$dir XDG_DATA_HOME=$dir XDG_RUNTIME_DIR=$dir/run \
    "$kavrel" --headless --settings "$dir/kavrel.ini" --sonar-port "$dir/sim/sonar" \
    --nmea-port "$dir/sim/gps" --start-pinging --record >"$dir/out" 2>"$dir/err" &
kpid=$!

control() {
    python3 -c 'import socket,sys
s = socket.socket(socket.AF_UNIX); s.settimeout(5); s.connect(sys.argv[1])
s.sendall((sys.argv[2] + "\n").encode()); print(s.recv(4096).decode().strip())' "$dir/sim/control" "$1"
}
sent() { control status | sed -n 's/.* pings=\([0-9]*\).*/\1/p'; }

hz=$(getconf CLK_TCK)
start=$(date +%s)
printf 'elapsed_s pings_sent rss_kib cpu_s\n'
while :; do
    sleep 5
    kill -0 "$kpid" 2>/dev/null || { echo "soak: kavrel ended early" >&2; cat "$dir/err" >&2; exit 1; }
    n=$(sent); n=${n:-0}
    rss=$(awk '/VmRSS/ { print $2 }' "/proc/$kpid/status")
    cpu=$(awk -v hz="$hz" '{ printf "%.1f", ($14 + $15) / hz }' "/proc/$kpid/stat")
    printf '%s %s %s %s\n' "$(( $(date +%s) - start ))" "$n" "$rss" "$cpu"
    [ "$n" -ge "$pings" ] && break
done
# End the program as a shutdown would: it stops the sensor, takes every ping
# sent before the sensor's answer, closes the file and prints its summary.
kill -TERM "$kpid"
wait "$kpid" || true
kpid=
sentTotal=$(sent)
onDisk=0
for f in "$dir"/rec/*.znt; do
    n=$("$znt" info --json "$f" | sed -n 's/.*"111":\([0-9]*\).*/\1/p')
    onDisk=$((onDisk + ${n:-0}))
done
files=$(ls "$dir"/rec/*.znt | wc -l)
printf 'pings sent by the simulator: %s\n' "$sentTotal"
printf 'pings in %s record files:   %s\n' "$files" "$onDisk"
grep '"summary"' "$dir/out" | sed 's/.*"count111":\([0-9]*\).*"purgedBytes":\([0-9]*\).*/program counted 111s: \1, purged bytes: \2/'
