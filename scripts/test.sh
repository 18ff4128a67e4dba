#!/usr/bin/env bash
# Builds the program and its tests and runs every test under Wine, in a
# throwaway prefix with an isolated HOME and a private Xvfb display.
# Arguments go to ctest (scripts/test.sh -R Path). Captures the tests keep
# (the progress dialog) land in build/artifacts.
#
# Where the machine runs 32-bit code, the tests are the 32-bit build's, in a
# 32-bit prefix, and the complete removal runs once more in a 64-bit prefix,
# where the 32-bit program runs as on 64-bit Windows. Where it cannot, they
# are an x86_64 build's of the same sources, in a 64-bit prefix; the 32-bit
# program is still built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
. "$root/scripts/machine.sh"
"$root/scripts/setup.sh"
machine_choose_mode

# configure_build ARCH: the build folder of that architecture, configured.
configure_build() {
    cmake -S "$root" -B "$build/$1" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$1-w64-mingw32.cmake" >/dev/null
}
tested="$build/$CLEANUP_ARCH"
configure_build "$CLEANUP_ARCH"
# BUILD_TARGETS narrows the build while working on one module.
targets=()
for t in ${BUILD_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$tested" -j"$(nproc)" "${targets[@]}"
if [ "$CLEANUP_ARCH" != i686 ]; then
    configure_build i686
    cmake --build "$build/i686" -j"$(nproc)" --target cleanup
fi
machine_describe_mode
[ "$CLEANUP_ARCH" = i686 ] || echo "The 32-bit program was built ($build/i686/cleanup.exe) but cannot be run on this machine."

export CLEANUP_ARTIFACTS="$build/artifacts"
mkdir -p "$CLEANUP_ARTIFACTS"
# scripts/wine-run.sh adds a line here for each test program that crashed or
# ended without its complete report (each fails its test); the count closes
# this script's output, so a crash at exit is never lost among the results.
export CLEANUP_CRASHES="$build/crashes.txt"
: >"$CLEANUP_CRASHES"
. "$root/scripts/winenv.sh"
winenv_start "$build/wine"
winenv_map_drive "$build"
cd "$tested"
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
        winenv_start "$build/wine-ja" || exit 1
        winenv_map_drive "$build"
        ctest --output-on-failure -R "$doublebyte"
    ) || status=$?
fi

# Phase 2: a SYSTEM folder on a network drive and on a CD-ROM. Wine reads a
# drive's type (value "c:" of its Drives key) only when its server starts,
# so the server is restarted for each type.
system_drive=$(chosen_tests_matching SystemFolderNotOnALocalDrive "$@")
if [ -n "$system_drive" ]; then
    for type in network cdrom; do
        echo "C: as a $type drive:"
        winenv_reg_add 'HKLM\Software\Wine\Drives' /v c: /d "$type"
        winenv_restart_server
        CLEANUP_SYSTEM_DRIVE_TYPE=$type ctest --output-on-failure -R "$system_drive" || status=$?
    done
    # The last run needs C: as a local drive again.
    if ! winenv_wine reg delete 'HKLM\Software\Wine\Drives' /v c: /f >/dev/null 2>&1 </dev/null; then
        echo "test.sh: could not make C: a local drive again" >&2
        exit 1
    fi
    winenv_restart_server
fi

# Phase 3, where the 32-bit program runs: the complete removal in a 64-bit
# prefix, where it runs as on 64-bit Windows, its SYSTEM folder being
# SysWOW64 on disk and its machine keys under Wow6432Node.
wow64=$(chosen_tests_matching FullRun "$@")
if [ "$CLEANUP_ARCH" = i686 ] && [ -n "$wow64" ]; then
    echo "The 32-bit program in a 64-bit prefix:"
    (
        winenv_start "$build/wine-wow64" private win64 || exit 1
        winenv_map_drive "$build"
        CLEANUP_EXPECT_WOW64=1 ctest --output-on-failure -R "$wow64"
    ) || status=$?
fi

# Last, every chosen test, so ctest's closing summary covers them all.
ctest --output-on-failure "$@" || status=$?

echo "Test programs that crashed or ended without a complete report: $(grep -c '' "$CLEANUP_CRASHES")"
sed 's/^/  /' "$CLEANUP_CRASHES"
exit $status
