# shellcheck shell=bash
# Sourced by scripts/run and scripts/test: the Debian packages the build, the
# tests and the desktop window need, installed only when some are missing.

# compiler and build, the sources' layout (clang-format), unit tests, Qt
# window with its warning sound (Qt Multimedia, whose library carries the
# playback plugins), the icon's renderer (Qt SVG), benchmarks, fuzzers
# (clang's libFuzzer runtime), window tests on a virtual X display, a sound
# server with a null output for the sound's tests, the package and its checks
# (CPack's look at each file's type, dpkg-shlibdeps, the desktop entry's and
# the man page's checkers), the command sheet's barcodes (libzint) and PNG
# (libpng) with Qt's printing (in qt6-base-dev), and its independent readers
# in the tests (zbar, Ghostscript for the PDF, setxkbmap for a French layout)
CORVALE_PACKAGES=(
    g++ cmake ninja-build
    clang-format
    libgtest-dev libgmock-dev
    qt6-base-dev
    qt6-multimedia-dev libqt6multimedia6
    qt6-svg-dev
    libbenchmark-dev
    clang libclang-rt-14-dev
    xvfb xauth xdotool x11-xkb-utils
    pulseaudio
    file dpkg-dev desktop-file-utils groff-base
    libzint-dev libpng-dev
    zbar-tools ghostscript x11-xkb-utils
)

# Prints the packages of the list above that are not installed, one a line.
corvale_missing_packages()
{
    local package status
    for package in "${CORVALE_PACKAGES[@]}"; do
        status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
        if [[ $status != installed ]]; then
            echo "$package"
        fi
    done
}

# Installs the missing packages with apt-get, as root or through sudo; touches
# nothing (not even the package lists) when all are there.
corvale_install_packages()
{
    if ! command -v dpkg-query >/dev/null 2>&1; then
        echo "error: dpkg-query not found; this script installs its tools on Debian 12 only" >&2
        return 1
    fi
    local -a missing
    mapfile -t missing < <(corvale_missing_packages)
    if ((${#missing[@]} == 0)); then
        return 0
    fi
    echo "Installing missing packages: ${missing[*]}"
    local -a asRoot=()
    if ((EUID != 0)); then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "error: installing ${missing[*]} needs root, and sudo is not available" >&2
            return 1
        fi
        asRoot=(sudo)
    fi
    "${asRoot[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
    "${asRoot[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y --no-install-recommends "${missing[@]}"
    mapfile -t missing < <(corvale_missing_packages)
    if ((${#missing[@]} != 0)); then
        echo "error: still missing after apt-get: ${missing[*]}" >&2
        return 1
    fi
}
