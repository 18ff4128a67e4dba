#!/usr/bin/env bash
# Demonstration: installs a sample ZezurUvur client into a throwaway Wine
# prefix, runs the removal program against it and shows what was there
# before and what is left.
#
#   scripts/demo.sh [--noui]
#
# With a display (DISPLAY set) the program's windows appear on it for you to
# answer; without one they appear on a private Xvfb display and the UI
# driver answers every question with Yes and prints what it saw. --noui runs
# the program silently.
#
# It runs the 32-bit program where the machine runs 32-bit code, else the
# x86_64 build of the same sources, and says which. CLEANUP_DEMO_IN_PREFIX=1
# runs it in the caller's test prefix instead of a prefix of its own, with
# the build that is there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
args=()
[ "${1:-}" = "--noui" ] && args=(/noui)

. "$root/scripts/machine.sh"
. "$root/scripts/winenv.sh"
if [ -z "${CLEANUP_DEMO_IN_PREFIX:-}" ]; then
    "$root/scripts/setup.sh"
    machine_choose_mode
    built="$build/$CLEANUP_ARCH"
    cmake -S "$root" -B "$built" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$CLEANUP_ARCH-w64-mingw32.cmake" >/dev/null
    cmake --build "$built" -j"$(nproc)" --target cleanup uidriver sampleclient >/dev/null
    machine_describe_mode
    display=private
    [ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ] && display=own
    winenv_start "$build/demo" "$display"
    winenv_map_drive "$build"
else
    # CLEANUP_DEMO_IN_PREFIX=1: in the test prefix and display that the
    # caller (scripts/lane/tests.sh) made and keeps, with its build.
    if [ -z "${WINEPREFIX:-}" ] || [ ! -f "$WINEPREFIX/.cleanup-test-prefix" ] || [ -z "${CLEANUP_ARCH:-}" ]; then
        echo "demo: CLEANUP_DEMO_IN_PREFIX needs a test prefix made by winenv_start" >&2
        exit 2
    fi
    built="$build/$CLEANUP_ARCH"
    display=private
    echo "The $CLEANUP_ARCH program in the $(sed -n 's/^#arch=//p' "$WINEPREFIX/system.reg") prefix $WINEPREFIX."
fi

tools="$WINEPREFIX/drive_c/ZU Removal"
mkdir -p "$tools"
cp "$built/cleanup.exe" "$root/sample/dizore.prg" "$tools/"
# Start every Windows program in a folder the prefix can see: the host's
# file system is not mapped, so Wine could not use the caller's folder.
cd "$tools"
winenv_wine "$built/tests/sampleclient.exe" install

echo "== The sample client before the run"
winenv_wine "$built/tests/sampleclient.exe" report | sed 's/\r$//' || true

echo
echo "== Running: C:\\ZU Removal\\cleanup.exe ${args[*]:-}"
if [ "$display" = own ]; then
    winenv_wine "C:\\ZU Removal\\cleanup.exe" "${args[@]}"
else
    winenv_wine "$built/tests/uidriver.exe" --yes-to-all -- \
        "C:\\ZU Removal\\cleanup.exe" "${args[@]}" | sed 's/\r$//'
fi

echo
echo "== What is left"
winenv_wine "$built/tests/sampleclient.exe" report | sed 's/\r$//'
