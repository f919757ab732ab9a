#!/usr/bin/env bash
# Builds the Debian package of a built tree with CPack, unpacks it into a
# temporary folder and checks what an installation gets: the declared runtime
# packages, the files in their places (programs, sound plug-in, man page,
# desktop entry, icons), and the unpacked corvale-scans run on real scan files.
#
# Usage: deb.sh <build folder> <source folder> <version> window|no-window
set -euo pipefail

build=${1:?usage: deb.sh <build folder> <source folder> <version> window|no-window}
source=${2:?}
version=${3:?}
window=${4:?}
icon_sizes=(16 22 24 32 48 64 128 256)

work=$(mktemp -d "${TMPDIR:-/tmp}/corvale-deb-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

fail()
{
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# expect_status DESCRIPTION EXPECTED_STATUS COMMAND...: runs the command,
# its output in $work/out, and checks its exit status.
expect_status()
{
    local description=$1 expected=$2
    shift 2
    local status=0
    "$@" >"$work/out" 2>&1 || status=$?
    if ((status != expected)); then
        fail "$description: exit status $status, $expected expected; output:"
        cat "$work/out" >&2
        return 1
    fi
}

# ---- the package

if ! cpack --config "$build/CPackConfig.cmake" -B "$work/cpack" -G DEB >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    echo "FAIL: cpack could not make the package" >&2
    exit 1
fi
shopt -s nullglob
debs=("$work"/cpack/*.deb)
shopt -u nullglob
if ((${#debs[@]} != 1)); then
    echo "FAIL: cpack made ${#debs[@]} packages, one expected" >&2
    exit 1
fi
deb=${debs[0]}

[[ $(dpkg-deb -f "$deb" Package) == corvale-remote ]] || fail "package name $(dpkg-deb -f "$deb" Package)"
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "package version $(dpkg-deb -f "$deb" Version)"
[[ $(dpkg-deb -f "$deb" Architecture) == $(dpkg --print-architecture) ]] ||
    fail "architecture $(dpkg-deb -f "$deb" Architecture)"
depends=$(dpkg-deb -f "$deb" Depends)
needed=(libc6 libstdc++6 libzint2.11 libpng16-16)
if [[ $window == window ]]; then
    needed+=(libqt6core6 libqt6gui6 libqt6widgets6 libqt6multimedia6 libqt6printsupport6 qt6-qpa-plugins)
fi
for package in "${needed[@]}"; do
    # a name alone in the list, with or without a version
    if ! tr ',' '\n' <<<"$depends" | grep -Eq "^ *${package//+/\\+}( |$)"; then
        fail "Depends lacks $package: $depends"
    fi
done

# ---- the files it installs

root="$work/root"
dpkg -x "$deb" "$root"
files=(usr/bin/corvale-scans usr/share/man/man1/corvale-scans.1)
if [[ $window == window ]]; then
    files+=(usr/bin/corvale-remote usr/share/applications/corvale-remote.desktop
        usr/share/icons/hicolor/scalable/apps/corvale-remote.svg)
    for size in "${icon_sizes[@]}"; do
        files+=("usr/share/icons/hicolor/${size}x${size}/apps/corvale-remote.png")
    done
fi
for file in "${files[@]}"; do
    [[ -s $root/$file ]] || fail "the package lacks /$file"
done
if [[ $window != window && -e $root/usr/bin/corvale-remote ]]; then
    fail "corvale-remote is packaged although it was not built"
fi

# the window's sound plug-in, in the library folder's corvale-remote/
plugin=
if [[ $window == window ]]; then
    shopt -s nullglob
    plugins=("$root"/usr/lib/corvale-remote/corvale-sound.so "$root"/usr/lib/*/corvale-remote/corvale-sound.so)
    shopt -u nullglob
    if ((${#plugins[@]} != 1)); then
        fail "the package holds ${#plugins[@]} sound plug-ins, one expected"
    else
        plugin=${plugins[0]}
    fi
    # the audio libraries wait for the plug-in, after the window shows
    if ldd "$root/usr/bin/corvale-remote" | grep -qi multimedia; then
        fail "corvale-remote links Qt Multimedia itself"
    fi
    # one running copy finds the other through a plain local socket
    if ldd "$root/usr/bin/corvale-remote" | grep -q libQt6Network; then
        fail "corvale-remote links Qt Network"
    fi
fi

for binary in "$root"/usr/bin/corvale-scans "$root"/usr/bin/corvale-remote $plugin; do
    [[ -e $binary ]] || continue
    if ldd "$binary" | grep -q 'not found'; then
        fail "$(basename "$binary") needs libraries that are not installed:"
        ldd "$binary" | grep 'not found' >&2
    fi
done

if [[ $window == window ]]; then
    # PNG signature, then the header's width and height
    for size in "${icon_sizes[@]}"; do
        png="$root/usr/share/icons/hicolor/${size}x${size}/apps/corvale-remote.png"
        [[ -s $png ]] || continue
        signature=$(od -An -tx1 -N8 "$png" | tr -d ' \n')
        dimensions=$(od -An -tu1 -j16 -N8 "$png" |
            awk '{ print ($1 * 16777216 + $2 * 65536 + $3 * 256 + $4) "x" \
                         ($5 * 16777216 + $6 * 65536 + $7 * 256 + $8) }')
        [[ $signature == 89504e470d0a1a0a ]] || fail "${size}x${size} icon is no PNG"
        [[ $dimensions == "${size}x${size}" ]] || fail "${size}x${size} icon is $dimensions"
    done
    entry="$root/usr/share/applications/corvale-remote.desktop"
    grep -qx 'Exec=corvale-remote' "$entry" || fail "the desktop entry does not start corvale-remote"
    grep -qx 'Icon=corvale-remote' "$entry" || fail "the desktop entry does not name the icon"
    grep -Eqx 'Categories=.*\bOffice;.*' "$entry" || fail "the desktop entry is not in Office"
    grep -Eqx 'Categories=.*\bEducation;.*' "$entry" || fail "the desktop entry is not in Education"
    if command -v desktop-file-validate >/dev/null; then
        # hints (two main categories are wanted) are no errors
        if ! desktop-file-validate "$entry" >"$work/validate" 2>&1 ||
            grep -Ev ': hint: ' "$work/validate" | grep -q .; then
            fail "desktop-file-validate:"
            cat "$work/validate" >&2
        fi
    fi
fi

if command -v groff >/dev/null; then
    groff -man -ww -z -Tutf8 "$root/usr/share/man/man1/corvale-scans.1" >"$work/groff" 2>&1 || true
    if [[ -s $work/groff ]]; then
        fail "the man page does not format cleanly:"
        cat "$work/groff" >&2
    fi
fi

# ---- the unpacked command-line tool

scans="$root/usr/bin/corvale-scans"
if expect_status "corvale-scans --help" 0 "$scans" --help; then
    for usage in "corvale-scans check " "corvale-scans import " "  corvale-scans check " \
        "| corvale-scans import "; do
        grep -qF -- "$usage" "$work/out" || fail "--help lacks \"$usage\""
    done
fi
if expect_status "corvale-scans --version" 0 "$scans" --version; then
    [[ $(cat "$work/out") == "corvale-scans $version" ]] ||
        fail "--version says \"$(cat "$work/out")\", the package is $version"
fi

# check: a sound day's file and a corrupt one, named as the window names them
cases="$source/tests/data/library-circulation"
mkdir -p "$work/data"
cp "$cases/worked-example/input.txt" "$work/data/LibraryCirculation2026-12-12.txt"
cp "$cases/invalid-character/input.txt" "$work/data/LibraryCirculation2026-12-13.txt"
primary=$(sed -n 's/^primary: //p' "$cases/worked-example/expected.txt")
secondary=$(sed -n 's/^secondary: //p' "$cases/worked-example/expected.txt")
if expect_status "check of a sound file" 0 "$scans" check "$work/data/LibraryCirculation2026-12-12.txt"; then
    expected="$work/data/LibraryCirculation2026-12-12.txt: ok: Checkins: $primary, Checkouts: $secondary"
    [[ $(cat "$work/out") == "$expected" ]] || fail "check said \"$(cat "$work/out")\", not \"$expected\""
fi
if expect_status "check of a corrupt file" 1 "$scans" check "$work/data/LibraryCirculation2026-12-13.txt"; then
    grep -q ': corrupt: ' "$work/out" || fail "check did not call the file corrupt: $(cat "$work/out")"
fi

# the command sheet, drawn by the libzint the package depends on
if expect_status "commands" 0 "$scans" commands --function media-circulation --format svg; then
    grep -qF '>%C118S</text>' "$work/out" || fail "commands drew no media check-in command"
fi

# import a batch scanner's memory into a folder, then check what it wrote
mkdir -p "$work/import"
printf '100\r\n200\r\n' >"$work/batch.txt"
if expect_status "import" 0 "$scans" import --function library-inventory --folder "$work/import" \
    "$work/batch.txt"; then
    grep -qx 'accepted 2, refused 0: Copies scanned: 2' "$work/out" || fail "import said $(cat "$work/out")"
    shopt -s nullglob
    imported=("$work"/import/LibraryInventory*.txt)
    shopt -u nullglob
    if ((${#imported[@]} != 1)); then
        fail "import wrote ${#imported[@]} day's files"
    elif expect_status "check of the imported file" 0 "$scans" check "${imported[0]}"; then
        grep -q ': ok: Copies scanned: 2$' "$work/out" || fail "check of the import: $(cat "$work/out")"
    fi
fi

if ((failures > 0)); then
    echo "$failures check(s) of the package failed" >&2
    exit 1
fi
echo "ok: $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB)"
