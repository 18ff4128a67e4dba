#!/usr/bin/env bash
# Builds the program and its tests and runs every test under Wine, in a
# throwaway prefix with an isolated HOME and a private Xvfb display.
# Arguments go to ctest (scripts/test.sh -R Path). Captures the tests keep
# (the progress dialog) land in build/artifacts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"

cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/i686-w64-mingw32.cmake" >/dev/null
# BUILD_TARGETS narrows the build while working on one module.
targets=()
for t in ${BUILD_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build" -j"$(nproc)" "${targets[@]}"

export CLEANUP_ARTIFACTS="$build/artifacts"
mkdir -p "$CLEANUP_ARTIFACTS"
. "$root/scripts/winenv.sh"
winenv_start "$build/wine"
winenv_map_drive "$build"
cd "$build"
status=0

# The chosen tests whose names match $1, as one ctest regular expression
# ("" when there are none).
chosen_tests_matching() {
    local names
    names=$(ctest -N "${@:2}" | sed -n "s/^ *Test *#[0-9]*: \(.*$1.*\)\$/\1/p" | paste -sd'|')
    [ -n "$names" ] && echo "^($names)\$"
    return 0
}

# Phase 1: double-byte text. Wine takes its ANSI code page from the locale a
# prefix is made in, so these tests run again in a prefix of their own made
# in a Japanese locale (code page 932); elsewhere they skip.
doublebyte=$(chosen_tests_matching DoubleByte "$@")
if [ -n "$doublebyte" ]; then
    if [ ! -d "$build/locale/ja_JP.UTF-8" ]; then
        mkdir -p "$build/locale"
        # localedef exits non-zero for mere warnings; the locale's folder tells.
        localedef -i ja_JP -f UTF-8 "$build/locale/ja_JP.UTF-8" || [ -d "$build/locale/ja_JP.UTF-8" ]
    fi
    echo "Double-byte text, code page 932:"
    (
        export LOCPATH="$build/locale" LC_ALL=ja_JP.UTF-8
        winenv_start "$build/wine-ja"
        winenv_map_drive "$build"
        ctest --output-on-failure -R "$doublebyte"
    ) || status=$?
fi

# Phase 2: a SYSTEM folder on a network drive and on a CD-ROM. Wine reads a
# drive's type (value "c:" of its Drives key) only when its server starts,
# so the server is restarted for each type, as winenv_start starts it.
restart_wineserver() {
    wineserver -k 2>/dev/null || true
    wineserver -w
    wineserver -p
    wine cmd /c exit >/dev/null 2>&1 </dev/null
}
system_drive=$(chosen_tests_matching SystemFolderNotOnALocalDrive "$@")
if [ -n "$system_drive" ]; then
    for type in network cdrom; do
        echo "C: as a $type drive:"
        wine reg add 'HKLM\Software\Wine\Drives' /v c: /d "$type" /f >/dev/null 2>&1
        restart_wineserver
        CLEANUP_SYSTEM_DRIVE_TYPE=$type ctest --output-on-failure -R "$system_drive" || status=$?
    done
    wine reg delete 'HKLM\Software\Wine\Drives' /v c: /f >/dev/null 2>&1 || true
    restart_wineserver
fi

# Last, every chosen test, so ctest's closing summary covers them all.
ctest --output-on-failure "$@" || status=$?
exit $status
