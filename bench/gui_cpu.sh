#!/bin/sh
# CPU load of the operator's window during a simulated survey: `kavrel`
# (the main window, not --headless) pinging at the sensor's full rate
# (10 Hz) with GPS input, on a private Xvfb display. The first WARMUP
# seconds (start-up, first layout, the sensor powering up) are left out;
# the figure is the program's own CPU over the next SECONDS, read from
# /proc. The X server's and the simulator's CPU are printed beside it.
#
# usage: bench/gui_cpu.sh BUILD_DIR [SECONDS [KAVREL ARGS...]]
#   e.g. bench/gui_cpu.sh build/release 60
#   BUILD_DIR holds bin/kavrel and bin/kavrel-sim (a Release build for
#   figures worth quoting). Needs Xvfb (package xvfb).
set -eu
. "$(dirname "$0")/wait_for.sh"

build=${1:?usage: gui_cpu.sh BUILD_DIR [SECONDS [KAVREL ARGS...]]}
seconds=${2:-60}
[ $# -ge 2 ] && shift 2 || shift $#
warmup=${WARMUP:-5}
kavrel=$build/bin/kavrel
sim=$build/bin/kavrel-sim
for exe in "$kavrel" "$sim"; do
    [ -x "$exe" ] || { echo "gui_cpu: $exe is not built" >&2; exit 2; }
done
command -v Xvfb >/dev/null || { echo "gui_cpu: Xvfb is needed (apt install xvfb)" >&2; exit 2; }

dir=$(mktemp -d -t kavrel-gui-cpu.XXXXXX)
simpid= xpid= kpid=
cleanup() {
    set +e  # a helper that ended by the signal must not stop the cleanup
    for p in $kpid $simpid $xpid; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null; done
    rm -rf "$dir"
}
trap cleanup EXIT
# A signal (Ctrl-C, or the reader of our output going away) ends the run
# through the EXIT trap, so the helpers never outlive it.
trap 'exit 1' INT TERM HUP PIPE

# Process CPU time in clock ticks (user + system), and its user part.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
uticks() { awk '{ print $14 }' "/proc/$1/stat"; }
# Times the process has been woken up (voluntary context switches).
wakeups() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/status"; }

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$dir/display" >/dev/null 2>&1 &
xpid=$!
wait_for "$dir/display" '[0-9]' "Xvfb"
display=:$(cat "$dir/display")

"$sim" --dir "$dir/sim" --gps-rate 1 >"$dir/sim.out" 2>&1 </dev/null &
simpid=$!
wait_for "$dir/sim.out" '^ready$' "the simulator"

# A settings file of its own, so the user's profile is never touched.
printf '[Configuration]\nData%%20Logging%%20Path=%s/\n' "$dir" >"$dir/kavrel.ini"
mkdir -m 700 "$dir/run"
DISPLAY=$display QT_QPA_PLATFORM=xcb HOME=$dir XDG_CONFIG_HOME=$dir \
    XDG_DATA_HOME=$dir XDG_RUNTIME_DIR=$dir/run \
    "$kavrel" --settings "$dir/kavrel.ini" \
    --sonar-port "$dir/sim/sonar" --nmea-port "$dir/sim/gps" --event-port "$dir/sim/events" \
    --start-pinging "$@" >"$dir/out" 2>&1 &
kpid=$!

sleep "$warmup"
kill -0 "$kpid" 2>/dev/null || { echo "gui_cpu: kavrel exited early:" >&2; cat "$dir/out" >&2; exit 1; }
k0=$(ticks "$kpid") u0=$(uticks "$kpid") w0=$(wakeups "$kpid") x0=$(ticks "$xpid") s0=$(ticks "$simpid")
sleep "$seconds"
k1=$(ticks "$kpid") u1=$(uticks "$kpid") w1=$(wakeups "$kpid") x1=$(ticks "$xpid") s1=$(ticks "$simpid")
rss=$(awk '/VmHWM/ { print $2 }' "/proc/$kpid/status")

hz=$(getconf CLK_TCK)
awk -v k=$((k1 - k0)) -v u=$((u1 - u0)) -v w=$((w1 - w0)) -v x=$((x1 - x0)) -v s=$((s1 - s0)) -v hz="$hz" -v secs="$seconds" -v rss="$rss" 'BEGIN {
    printf "kavrel: %.2f s CPU in %d s: %.2f %% of one core (%.2f %% user), max RSS %d KiB\n", k / hz, secs, 100 * k / hz / secs, 100 * u / hz / secs, rss
    printf "kavrel woke %.1f times a second\n", w / secs
    printf "Xvfb (not included): %.2f %%   kavrel-sim (not included): %.2f %%\n", 100 * x / hz / secs, 100 * s / hz / secs
}'
