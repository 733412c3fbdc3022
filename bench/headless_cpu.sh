#!/bin/sh
# CPU load of the program during a simulated survey: `kavrel --headless`
# pinging at the sensor's full rate (10 Hz) with GPS input, for SECONDS
# (default 60). The simulator is started here, not by --simulate, so that
# the figures are the program's alone and not the simulator's as well.
#
# usage: bench/headless_cpu.sh BUILD_DIR [SECONDS [KAVREL ARGS...]]
#   e.g. bench/headless_cpu.sh build/release 60 --record  (recording's cost)
#   BUILD_DIR holds bin/kavrel and bin/kavrel-sim (a Release build for
#   figures worth quoting).
set -eu
. "$(dirname "$0")/wait_for.sh"

build=${1:?usage: headless_cpu.sh BUILD_DIR [SECONDS]}
seconds=${2:-60}
[ $# -ge 2 ] && shift 2 || shift $#
kavrel=$build/bin/kavrel
sim=$build/bin/kavrel-sim
for exe in "$kavrel" "$sim"; do
    [ -x "$exe" ] || { echo "headless_cpu: $exe is not built" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "headless_cpu: /usr/bin/time is needed" >&2; exit 2; }

dir=$(mktemp -d -t kavrel-cpu.XXXXXX)
simpid=
cleanup() {
    set +e  # a helper that ended by the signal must not stop the cleanup
    [ -n "$simpid" ] && kill "$simpid" 2>/dev/null && wait "$simpid" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
# A signal (Ctrl-C, or the reader of our output going away) ends the run
# through the EXIT trap, so the helpers never outlive it.
trap 'exit 1' INT TERM HUP PIPE

"$sim" --dir "$dir/sim" --gps-rate 1 >"$dir/sim.out" 2>&1 </dev/null &
simpid=$!
wait_for "$dir/sim.out" '^ready$' "the simulator"

# A settings file of its own, so the user's profile is never touched.
printf '[Configuration]\nData%%20Logging%%20Path=%s/\n' "$dir" >"$dir/kavrel.ini"
mkdir -m 700 "$dir/run"
HOME=$dir XDG_CONFIG_HOME=$dir XDG_DATA_HOME=$dir XDG_RUNTIME_DIR=$dir/run \
    /usr/bin/time -v "$kavrel" --headless --settings "$dir/kavrel.ini" \
    --sonar-port "$dir/sim/sonar" --nmea-port "$dir/sim/gps" --event-port "$dir/sim/events" \
    --start-pinging --duration "$seconds" "$@" >"$dir/out" 2>"$dir/time"

simticks=$(awk '{ print $14 + $15 }' "/proc/$simpid/stat")
awk -v simticks="$simticks" -v hz="$(getconf CLK_TCK)" '
    /User time \(seconds\)/ { user = $NF }
    /System time \(seconds\)/ { sys = $NF }
    /Elapsed \(wall clock\)/ {
        n = split($NF, t, ":"); wall = 0
        for (i = 1; i <= n; i++) wall = wall * 60 + t[i]
    }
    /Maximum resident set size/ { rss = $NF }
    END {
        printf "kavrel: %.1f s wall, %.2f s user, %.2f s system: %.2f %% of one core, max RSS %d KiB\n",
               wall, user, sys, (wall > 0 ? 100 * (user + sys) / wall : 0), rss
        printf "kavrel-sim (for comparison, not included): %.2f s CPU\n", simticks / hz
    }' "$dir/time"
pings=$(sed -n 's/.*"count111":\([0-9]*\).*/\1/p' "$dir/out")
echo "pings handled: ${pings:-?}"
