# What the end-to-end runs share: a work folder cleaned up at the end, a
# watchdog, an X server of their own, and the helpers that start the program
# and drive it with keystrokes. Sourced after setting binary (the program),
# overall_limit and step_limit (seconds).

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
    # the script's own clean-up first, when it has one
    declare -F on_cleanup >/dev/null && on_cleanup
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


# The first start of the program: its welcome and File Locations answered
# with Enter; sets main to the main window's id, which has the focus.
first_start()
{
    start_program
    local welcome locations
    welcome=$(wait_for_window "Welcome to Corvale Remote" 30)
    focus "$welcome"
    press Return
    locations=$(wait_for_window "File Locations")
    focus "$locations"
    press Return # Save is the default button
    main=$(wait_for_window "Corvale Remote")
    focus "$main"
}
