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
ctest --output-on-failure "$@"
