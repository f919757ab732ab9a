#!/usr/bin/env bash
# The built corvale-remote on a real X server, driven by keystrokes as an
# operator would: first run with the welcome and File Locations, a check-out
# typed by a keyboard-wedge scanner, File > Exit, then a second start from
# another directory that comes back in the stored function and mode without
# the welcome, where a scanner at full speed meets undo, an Alt letter, a
# damaged scan, an open menu and the erase question's box; a start while the
# program runs ends and leaves one window; a start after the running copy was
# killed opens the window again.
#
# Usage: desktop.sh <path to corvale-remote>
set -euo pipefail

binary=${1:?usage: desktop.sh <path to corvale-remote>}
[ -x "$binary" ] || { echo "FAIL: $binary is not an executable" >&2; exit 1; }
binary=$(realpath "$binary")

overall_limit=75 # seconds; every wait below is bounded too, all within the test's 120
step_limit=20
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"

date_before=$(date +%F)

# --- first start: welcome, File Locations, a check-out --------------------------
step "first start"
first_start
sleep 0.5
step "scanning a check-out"
scan "%C123H" # the check-out command barcode switches the mode
scan "P123"
scan "1001"
scan "1002"
sleep 0.5
step "File > Exit"
exit_by_menu "$main"

file=$(day_file)
case "$(basename "$file")" in
"LibraryCirculation${date_before}.txt" | "LibraryCirculation$(date +%F).txt") ;;
*) fail "unexpected day's file name $(basename "$file")" ;;
esac
first_run_bytes=$'%C127L\r\n%C123H\r\nP123\r\n1001\r\n1002\r\n'
expect_bytes "$file" "$first_run_bytes"

preferences="$home_folder/.config/corvale-remote/CorvaleRemote2.DAT"
[ -f "$preferences" ] || fail "no CorvaleRemote2.DAT in ~/.config/corvale-remote"
[ -e "$run_folder/CorvaleRemote2.DAT" ] && fail "preferences written into the current directory"
[ "$(stat -c %a "$preferences")" = 600 ] || fail "the preferences are not for the user alone"
[ "$(stat -c %a "$(dirname "$preferences")")" = 700 ] || fail "the preferences' folder is not 0700"
size=$(stat -c %s "$preferences")
[ "$size" -eq 16384 ] || fail "CorvaleRemote2.DAT has $size bytes, not 16384"
# first-run flag cleared; library circulation (0) in check-out mode (1), little-endian
[ "$(od -An -tu1 -j0 -N1 "$preferences" | tr -d ' ')" = "0" ] || fail "first-run flag still set"
[ "$(od -An -tu1 -j16 -N4 "$preferences" | tr -s ' ')" = " 0 0 1 0" ] ||
    fail "stored function and mode are not library circulation, check out"

# --- second start, from another directory: the stored function and mode, no welcome
step "second start, from another directory"
start_program "$other_folder"
main=$(wait_for_window "Corvale Remote" 30)
sleep 2
window_exists "Welcome to Corvale Remote" && fail "the welcome came back on the second start"
window_exists "File Locations" && fail "File Locations opened on the second start"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended on its own"
[ -e "$other_folder/CorvaleRemote2.DAT" ] && fail "preferences written into the current directory"
focus "$main"
sleep 0.5
step "a scanner at full speed"
scan_fast "P200"
press alt+q # no button has Q: nothing is typed
scan_fast "1003"
press ctrl+z # undo brings no scan back: this Enter records nothing
press Return
scan_fast "31üé7" # another keyboard layout: refused, nothing recorded
press alt+u       # the Function menu is open as the next copy is scanned
scan_fast "1004"
sleep 0.5
window_exists "Corvale Remote" || fail "the main window is gone"
press alt+f
sleep 0.3
press e # Erase Scans: its question comes up
wait_for_window "Erase Scans" >/dev/null
scan_fast "T 777" # neither its Space nor its Enter answers the box
sleep 0.5
window_exists "Erase Scans" || fail "a scan typed into the erase question answered it"
press Escape # No
sleep 0.5
window_exists "Erase Scans" && fail "Escape did not answer the erase question"
step "File > Exit"
exit_by_menu "$main"

# Reopened in check-out mode: the file gained that mode's command line and
# the three scans that arrived whole, each once.
file=$(day_file)
second_run_bytes="${first_run_bytes}"$'%C123H\r\nP200\r\n1003\r\n1004\r\n'
expect_bytes "$file" "$second_run_bytes"

# --- a start while it runs ends at once and leaves one window -------------------
step "third start, and a start while it runs"
start_program "$other_folder"
main=$(wait_for_window "Corvale Remote" 30)
running_pid=$app_pid
start_program
for _ in $(seq 1 $((step_limit * 10))); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "the second copy still runs beside the first"
status=0
wait "$app_pid" || status=$?
[ "$status" -eq 0 ] || fail "the second copy ended with status $status"
app_pid=$running_pid
kill -0 "$app_pid" 2>/dev/null || fail "the running copy ended"
[ "$(window_count "Corvale Remote")" -eq 1 ] || fail "more than one main window"
expect_bytes "$file" "${second_run_bytes}"$'%C123H\r\n'

# --- killed without cleaning up: the next start opens the window -----------------
step "a start after the running copy was killed"
kill -KILL "$app_pid"
wait "$app_pid" 2>/dev/null || true
[ -S "$runtime_folder/corvale-remote.socket" ] || fail "the killed copy left no socket behind"
start_program "$other_folder"
main=$(wait_for_window "Corvale Remote" 30)
sleep 1
kill -0 "$app_pid" 2>/dev/null || fail "the program did not start after a killed copy"
step "File > Exit"
exit_by_menu "$main"
expect_bytes "$file" "${second_run_bytes}"$'%C123H\r\n%C123H\r\n'

echo "PASS"
