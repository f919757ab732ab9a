#!/usr/bin/env bash
# The command sheet on a real X server: the library circulation commands
# read off the PNG that corvale-scans commands draws (by zbar) and typed into
# the built program as a scanner types them, each switching to its mode; and
# Help > Check Scanner's comparison with the scanner's keys sent under the
# US layout and under a French one.
#
# Usage: sheet.sh <corvale-remote> <corvale-scans> <e2e_ScannerLayouts>
set -euo pipefail

binary=$(realpath "${1:?usage: sheet.sh <corvale-remote> <corvale-scans> <layouts program>}")
tool=$(realpath "${2:?the path of corvale-scans}")
layouts=$(realpath "${3:?the path of e2e_ScannerLayouts}")
for program in "$binary" "$tool" "$layouts"; do
    [ -x "$program" ] || { echo "FAIL: $program is not an executable" >&2; exit 1; }
done

overall_limit=75 # seconds, within the test's 120
step_limit=20
work=$(mktemp -d "${TMPDIR:-/tmp}/corvale-sheet-XXXXXX")
home_folder="$work/home"
runtime_folder="$work/runtime"
mkdir -p "$home_folder"
mkdir -m 0700 "$runtime_folder"
xvfb_pid=""
app_pid=""
watchdog_pid=""

cleanup()
{
    local status=$?
    set +e
    [ -n "$watchdog_pid" ] && kill "$watchdog_pid" 2>/dev/null
    for pid in "$app_pid" "$xvfb_pid"; do
        if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null
            wait "$pid" 2>/dev/null
        fi
    done
    if [ "$status" -ne 0 ] && [ -s "$work/app.log" ]; then
        echo "--- program output ---" >&2
        cat "$work/app.log" >&2
    fi
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
trap 'echo "FAIL: interrupted or out of time" >&2; exit 1' INT TERM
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

# --- an X server of our own on a free display, US layout -----------------------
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
setxkbmap us || fail "setxkbmap us"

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

focus()
{
    timeout 5 xdotool windowfocus --sync "$1" || fail "could not focus window $1"
}

press()
{
    timeout 5 xdotool key --clearmodifiers "$@" || fail "could not press $*"
}

scan()
{
    timeout 10 xdotool type --delay 15 -- "$1" || fail "could not type $1"
    press Return
}

# --- the scanner check under two layouts -----------------------------------------
step "the scanner check under the US and the French layout"
HOME="$home_folder" XDG_RUNTIME_DIR="$runtime_folder" timeout 40 "$layouts" ||
    fail "the scanner check did not tell the layouts apart"
setxkbmap us || fail "setxkbmap us"

# --- commands read off the sheet --------------------------------------------------
step "the library circulation sheet, read by zbar"
"$tool" commands --function library-circulation --format png -o "$work/library.png" ||
    fail "corvale-scans commands failed"
mapfile -t commands < <(zbarimg --raw -q "$work/library.png" 2>/dev/null)
[ "${#commands[@]}" -eq 2 ] || fail "zbar read ${#commands[@]} symbols, not 2: ${commands[*]}"

step "typed into the program"
(cd "$work" && exec env -u XDG_CONFIG_HOME HOME="$home_folder" \
    XDG_RUNTIME_DIR="$runtime_folder" "$binary") >>"$work/app.log" 2>&1 &
app_pid=$!
welcome=$(wait_for_window "Welcome to Corvale Remote" 30)
focus "$welcome"
press Return
locations=$(wait_for_window "File Locations")
focus "$locations"
press Return
main=$(wait_for_window "Corvale Remote")
focus "$main"
sleep 0.5
# The day's file starts in check-in; each command that switches the mode
# writes itself, one that names the mode in force writes nothing.
expected=$'%C127L\r\n'
mode="%C127L"
for command in "${commands[@]}" "${commands[@]}"; do
    scan "$command"
    if [ "$command" != "$mode" ]; then
        expected+="$command"$'\r\n'
        mode=$command
    fi
done
sleep 0.5
focus "$main"
press alt+f
sleep 0.3
press x
for _ in $(seq 1 150); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "the program still runs after File > Exit"
wait "$app_pid" || fail "the program ended with a failure"
app_pid=""

files=("$home_folder/Corvale Remote/"LibraryCirculation*.txt)
[ "${#files[@]}" -eq 1 ] && [ -f "${files[0]}" ] || fail "no single library circulation file"
if ! cmp -s "${files[0]}" <(printf '%s' "$expected"); then
    od -c "${files[0]}" >&2
    fail "the day's file does not hold the modes the sheet's commands switched to"
fi
grep -q '%C123H' "${files[0]}" || fail "the check-out command did not switch the mode"

echo "PASS"
