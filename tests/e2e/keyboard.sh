#!/usr/bin/env bash
# The built corvale-remote on a real X server with the US international
# keyboard layout (apostrophe and grave are dead keys), driven by xdotool with
# no delay between keys: a batch scanner empties three scans in one burst
# into an open menu, twenty rounds, on a quiet machine and with both
# processors kept busy; dead keys inside scans; scans typed into the File
# Locations folder chooser. A scan is recorded whole, once, or refused.
#
# Usage: keyboard.sh <path to corvale-remote>
set -euo pipefail

binary=${1:?usage: keyboard.sh <path to corvale-remote>}
[ -x "$binary" ] || { echo "FAIL: $binary is not an executable" >&2; exit 1; }
binary=$(realpath "$binary")

overall_limit=100 # seconds; every wait below is bounded too, all within the test's 150
step_limit=20
busy_pids=()
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"

stop_busy()
{
    local pid
    for pid in "${busy_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    busy_pids=()
}
on_cleanup()
{
    stop_busy
}

setxkbmap -layout us -variant intl || fail "setxkbmap could not set the US international layout"

# The day's file's lines from the given one on, CR LF ends taken off.
lines_from()
{
    tail -n "+$1" "$(day_file)" | tr -d '\r'
}

burst_rounds()
{
    for _ in $(seq 1 20); do
        press alt+u # the Function menu
        sleep 0.2
        timeout 10 xdotool type --delay 0 $'1034567\r2045678\r3056789\r' || fail "could not type"
        sleep 0.5
    done
    sleep 0.5
}

# The scans recorded since line $1 must be the burst's, whole and in order,
# any refused ones left out; at least $2 of the 60 recorded.
check_bursts()
{
    local from=$1 least=$2 expected recorded whole
    expected=$(for _ in $(seq 1 20); do printf '1034567\n2045678\n3056789\n'; done)
    recorded=$(lines_from "$from")
    # every line is one of the burst's scans, in the burst's order
    if ! awk 'NR == FNR { want[++n] = $0; next }
              { while (at < n && want[++at] != $0) {} if (want[at] != $0) exit 1 }' \
        <(echo "$expected") <(echo "$recorded"); then
        echo "$recorded" >&2
        fail "a scan of the burst was recorded altered, merged or out of order"
    fi
    whole=$(echo "$recorded" | grep -c . || true)
    echo "$whole of 60 scans recorded whole, none altered"
    [ "$whole" -ge "$least" ] || fail "only $whole of 60 scans recorded"
}

step "first start, with the US international layout"
first_start
sleep 0.5
file=$(day_file)
start=$(($(wc -l <"$file") + 1))

step "three scans in one burst into the open Function menu, twenty rounds, quiet"
burst_rounds
check_bursts "$start" 60
start=$(($(wc -l <"$file") + 1))

step "the same with both processors busy"
for _ in 1 2; do
    (exec sh -c 'while :; do :; done') &
    busy_pids+=($!)
done
burst_rounds
stop_busy
check_bursts "$start" 54
start=$(($(wc -l <"$file") + 1))

step "dead keys in scans"
focus "$main"
timeout 5 xdotool key --delay 0 1 dead_acute 2 3 Return || fail "could not press keys"
timeout 5 xdotool key --delay 0 1 dead_grave 9 8 Return || fail "could not press keys"
timeout 5 xdotool key --delay 0 1 dead_acute Return || fail "could not press keys"
timeout 5 xdotool key --delay 0 4 5 6 7 Return || fail "could not press keys"
press alt+u
sleep 0.2
timeout 5 xdotool key --delay 0 5 dead_acute 6 7 Return 8 8 8 8 Return || fail "could not press keys"
sleep 1
[ "$(lines_from "$start")" = $'4567\n8888' ] ||
    fail "dead keys: recorded $(lines_from "$start" | tr '\n' ' ')instead of 4567 8888"
start=$(($(wc -l <"$file") + 1))

step "a scanner whose suffix is a line feed"
focus "$main"
timeout 10 xdotool type --delay 0 $'1003\n1004\n' || fail "could not type"
sleep 1
[ "$(lines_from "$start")" = $'1003\n1004' ] ||
    fail "line feeds: recorded $(lines_from "$start" | tr '\n' ' ')instead of 1003 1004"
start=$(($(wc -l <"$file") + 1))

step "scans into the File Locations folder chooser"
data_folder="$home_folder/Corvale Remote"
mkdir "$data_folder/1034567"
press alt+f
sleep 0.3
press l
locations=$(wait_for_window "File Locations")
focus "$locations"
press Tab # from Save to the first Change button
press Return
chooser=$(wait_for_window "Choose the Circulation data folder...")
focus "$chooser"
sleep 0.5
# a subfolder's name, then names of nothing, as copies are scanned
for barcode in 1034567 2045678 3056789; do
    scan_fast "$barcode"
    sleep 0.5
done
[ "$(window_count "Choose the Circulation data folder...")" -eq 1 ] ||
    fail "the chooser closed, or opened a box, on a scan"
# the operator chooses the folder shown, which the scans must not have changed
press alt+c
sleep 0.5
window_exists "Choose the Circulation data folder..." && fail "Alt+C did not choose"
focus "$locations"
press Tab Tab Tab Tab Tab # on to Save
press Return
sleep 0.5
window_exists "File Locations" && fail "File Locations did not close"
press Return # the box that tells the day's file is opened again
sleep 0.5
focus "$main"
sleep 0.3
scan "4242"
sleep 0.5
[ "$(lines_from "$start" | tail -n 1)" = "4242" ] || fail "the scan after File Locations went elsewhere"
[ -z "$(ls -A "$data_folder/1034567")" ] || fail "a scan into the chooser became the data folder"

step "File > Exit"
exit_by_menu "$main"
echo "PASS"
