# Sourced by the benchmark scripts.
# wait_for FILE PATTERN WHAT: waits up to 5 s for PATTERN to appear in FILE
# (a helper process saying it is ready), else says WHAT did not start.
wait_for() {
    tries=0
    until grep -q "$2" "$1" 2>/dev/null; do
        tries=$((tries + 1))
        [ "$tries" -lt 100 ] || { echo "$(basename "$0"): $3 did not start" >&2; exit 1; }
        sleep 0.05
    done
}
