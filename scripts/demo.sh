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
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
args=()
[ "${1:-}" = "--noui" ] && args=(/noui)

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/i686-w64-mingw32.cmake" >/dev/null
cmake --build "$build" -j"$(nproc)" --target cleanup uidriver sampleclient >/dev/null

. "$root/scripts/winenv.sh"
display=private
[ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ] && display=own
winenv_start "$build/demo" "$display"
winenv_map_drive "$build"

tools="$WINEPREFIX/drive_c/ZU Removal"
mkdir -p "$tools"
cp "$build/cleanup.exe" "$root/sample/dizore.prg" "$tools/"
# Start every Windows program in a folder the prefix can see: the host's
# file system is not mapped, so Wine could not use the caller's folder.
cd "$tools"
wine "$build/tests/sampleclient.exe" install

echo "== The sample client before the run"
wine "$build/tests/sampleclient.exe" report | sed 's/\r$//' || true

echo
echo "== Running: C:\\ZU Removal\\cleanup.exe ${args[*]:-}"
if [ "$display" = own ]; then
    wine "C:\\ZU Removal\\cleanup.exe" "${args[@]}"
else
    wine "$build/tests/uidriver.exe" --yes-to-all -- \
        "C:\\ZU Removal\\cleanup.exe" "${args[@]}" | sed 's/\r$//'
fi

echo
echo "== What is left"
wine "$build/tests/sampleclient.exe" report | sed 's/\r$//'
