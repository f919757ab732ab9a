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
work=$(mktemp -d "${TMPDIR:-/tmp}/corvale-e2e-XXXXXX")
home_folder="$work/home"
run_folder="$work/run"
other_folder="$work/elsewhere"
runtime_folder="$work/runtime"
mkdir -p "$home_folder" "$run_folder" "$other_folder"
mkdir -m 0700 "$runtime_folder"
xvfb_pid=""
app_pid=""
watchdog_pid=""

cleanup()
{
    local status=$?
    set +e
    [ -n "$watchdog_pid" ] && kill "$watchdog_pid" 2>/dev/null
    if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
        kill "$app_pid" 2>/dev/null
        wait "$app_pid" 2>/dev/null
    fi
    if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    if [ "$status" -ne 0 ] && [ -s "$work/app.log" ]; then
        echo "--- program output ---" >&2
        cat "$work/app.log" >&2
    fi
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
trap 'echo "FAIL: interrupted or out of time" >&2; exit 1' INT TERM
# Never hang: the whole run is cut off well before the test's timeout.
main_pid=$$
(
    trap 'kill "$sleeper" 2>/dev/null; exit 0' TERM
    sleep "$overall_limit" &
    sleeper=$!
    wait "$sleeper" && kill -TERM "$main_pid"
) </dev/null >/dev/null 2>&1 &
watchdog_pid=$!

fail()
{
    echo "FAIL: $*" >&2
    exit 1
}

step()
{
    echo "== $*"
}

# --- an X server of our own on a free display ---------------------------------
: >"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb named no display within 10 s"
export DISPLAY=":$(head -n 1 "$work/display")"
export QT_QPA_PLATFORM=xcb
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset WAYLAND_DISPLAY

# --- helpers -------------------------------------------------------------------
# Starts the program from the given directory (the run folder by default),
# with a home and a runtime folder of the test's own.
start_program()
{
    (cd "${1:-$run_folder}" && exec env -u XDG_CONFIG_HOME HOME="$home_folder" \
        XDG_RUNTIME_DIR="$runtime_folder" "$binary") >>"$work/app.log" 2>&1 &
    app_pid=$!
}

window_count()
{
    timeout 5 xdotool search --onlyvisible --name "^${1}\$" 2>/dev/null | wc -l
}

# The id of the visible window whose title is exactly the given one.
wait_for_window()
{
    local title=$1 limit=${2:-$step_limit} id=""
    for _ in $(seq 1 $((limit * 5))); do
        id=$(timeout 5 xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null |
            head -n 1) || true
        [ -n "$id" ] && break
        kill -0 "$app_pid" 2>/dev/null || fail "the program ended while \"$title\" was awaited"
        sleep 0.2
    done
    [ -n "$id" ] || fail "no window \"$title\" within $limit s"
    echo "$id"
}

window_exists()
{
    local title=$1
    [ -n "$(timeout 5 xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null || true)" ]
}

focus()
{
    timeout 5 xdotool windowfocus --sync "$1" || fail "could not focus window $1"
}

press()
{
    timeout 5 xdotool key --clearmodifiers "$@" || fail "could not press $*"
}

# Types one barcode as a keyboard-wedge scanner does: its characters, then Enter.
scan()
{
    timeout 10 xdotool type --delay 15 -- "$1" || fail "could not type $1"
    press Return
}

# A scanner at full speed: no delay between its keys, then its Enter.
scan_fast()
{
    timeout 10 xdotool type --delay 0 -- "$1" || fail "could not type $1"
    press Return
}

wait_for_exit()
{
    local limit=$1
    for _ in $(seq 1 $((limit * 10))); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$app_pid" 2>/dev/null && fail "the program still runs $limit s after File > Exit"
    local status=0
    wait "$app_pid" || status=$?
    app_pid=""
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

exit_by_menu()
{
    focus "$1"
    press alt+f
    sleep 0.3
    press x
    wait_for_exit 15
}

day_file()
{
    local files=("$home_folder/Corvale Remote/"LibraryCirculation*.txt)
    [ "${#files[@]}" -eq 1 ] && [ -f "${files[0]}" ] ||
        fail "expected one library circulation file, found: ${files[*]}"
    echo "${files[0]}"
}

expect_bytes()
{
    local file=$1 expected=$2
    if ! cmp -s "$file" <(printf '%s' "$expected"); then
        echo "expected:" >&2
        printf '%s' "$expected" | od -c >&2
        echo "found:" >&2
        od -c "$file" >&2
        fail "$(basename "$file") does not hold the expected scans"
    fi
}

date_before=$(date +%F)

# --- first start: welcome, File Locations, a check-out --------------------------
step "first start"
start_program
welcome=$(wait_for_window "Welcome to Corvale Remote" 30)
focus "$welcome"
press Return

locations=$(wait_for_window "File Locations")
focus "$locations"
press Return # Save is the default button

main=$(wait_for_window "Corvale Remote")
focus "$main"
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
