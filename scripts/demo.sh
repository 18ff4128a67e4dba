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
# x86_64 build of the same sources, and says which.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
args=()
[ "${1:-}" = "--noui" ] && args=(/noui)

. "$root/scripts/machine.sh"
"$root/scripts/setup.sh"
machine_choose_mode
built="$build/$CLEANUP_ARCH"
cmake -S "$root" -B "$built" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$CLEANUP_ARCH-w64-mingw32.cmake" >/dev/null
cmake --build "$built" -j"$(nproc)" --target cleanup uidriver sampleclient >/dev/null
machine_describe_mode

. "$root/scripts/winenv.sh"
display=private
[ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ] && display=own
winenv_start "$build/demo" "$display"
winenv_map_drive "$build"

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
