#!/usr/bin/env bash
# Builds the program and its tests and runs every test under Wine, in a
# throwaway prefix with an isolated HOME and a private Xvfb display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"

cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/i686-w64-mingw32.cmake" >/dev/null
# BUILD_TARGETS narrows the build while working on one module.
targets=()
for t in ${BUILD_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build" -j"$(nproc)" "${targets[@]}"

. "$root/scripts/winenv.sh"
winenv_start "$build/wine"
winenv_map_drive "$build"
cd "$build"
status=0
ctest --output-on-failure "$@" || status=$?

# Second phase: the tests of a SYSTEM folder on a network drive and on a
# CD-ROM. Wine reads a drive's type (value "c:" of its Drives key) only when
# its server starts, so the server is restarted for each type, as
# winenv_start starts it. Runs when the tests chosen above include them.
system_drive_tests='RemovalRunTest\.SystemFolderNotOnALocalDriveIsLeftAlone'
restart_wineserver() {
    wineserver -k 2>/dev/null || true
    wineserver -w
    wineserver -p
    wine cmd /c exit >/dev/null 2>&1 </dev/null
}
if ctest -N "$@" | grep -E ": ${system_drive_tests}\$" >/dev/null; then
    for type in network cdrom; do
        echo "C: as a $type drive:"
        wine reg add 'HKLM\Software\Wine\Drives' /v c: /d "$type" /f >/dev/null 2>&1
        restart_wineserver
        CLEANUP_SYSTEM_DRIVE_TYPE=$type ctest --output-on-failure -R "^${system_drive_tests}\$" || status=$?
    done
    wine reg delete 'HKLM\Software\Wine\Drives' /v c: /f >/dev/null 2>&1 || true
    restart_wineserver
fi
exit $status
