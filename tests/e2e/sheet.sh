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
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
setxkbmap us || fail "setxkbmap us"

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
first_start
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
exit_by_menu "$main"

day=$(day_file)
expect_bytes "$day" "$expected"
grep -q '%C123H' "$day" || fail "the check-out command did not switch the mode"

echo "PASS"
