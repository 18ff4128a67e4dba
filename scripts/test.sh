#!/usr/bin/env bash
# Builds the program and its tests for both targets and runs every test
# under Wine, in a throwaway prefix with an isolated HOME and a private Xvfb
# display, then the 32-bit lane (scripts/lane.sh). Arguments go to ctest
# (scripts/test.sh -R Path) and to the lane. Captures the tests keep (the
# progress dialog) land in build/artifacts.
#
# Where the machine runs 32-bit code, the tests are the 32-bit build's, in a
# 32-bit prefix. Where it cannot, they are an x86_64 build's of the same
# sources, in a 64-bit prefix. Either way the program and every test program
# are built for both targets, so a fault that only one compiler sees stops
# the run at once; and the lane then runs the tests whose outcome can differ
# with the 32-bit build, here or in an emulated guest (scripts/lane.sh).
# CLEANUP_NO_LANE=1 leaves the lane out, for a quick local run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
export BUILD_DIR=$build
. "$root/scripts/machine.sh"
"$root/scripts/setup.sh"
machine_choose_mode

lane=yes
lane_status="left out (CLEANUP_NO_LANE=1)"
[ "${CLEANUP_NO_LANE:-}" = 1 ] && lane=no
mkdir -p "$build"
# The lane's guest image is built (once per machine) beside the build: it
# waits mostly on downloads and the disk.
prepare_pid=
if [ $lane = yes ] && ! machine_runs_32bit; then
    "$root/scripts/lane.sh" prepare >"$build/lane-prepare.log" 2>&1 &
    prepare_pid=$!
fi

# configure_build ARCH: the build folder of that architecture, configured.
configure_build() {
    cmake -S "$root" -B "$build/$1" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$1-w64-mingw32.cmake" >/dev/null
}
# BUILD_TARGETS narrows the build while working on one module.
targets=()
for t in ${BUILD_TARGETS:-}; do targets+=(--target "$t"); done
build_start=$SECONDS
for arch in x86_64 i686; do
    configure_build $arch
    cmake --build "$build/$arch" -j"$(nproc)" "${targets[@]}"
done
echo "Both builds (i686 and x86_64, program and tests) took $((SECONDS - build_start)) s."
tested="$build/$CLEANUP_ARCH"
machine_describe_mode

export CLEANUP_ARTIFACTS="$build/artifacts"
mkdir -p "$CLEANUP_ARTIFACTS"
# scripts/wine-run.sh adds a line here for each test program that crashed or
# ended without its complete report (each fails its test); the count closes
# this script's output, so a crash at exit is never lost among the results.
export CLEANUP_CRASHES="$build/crashes.txt"
: >"$CLEANUP_CRASHES"
# scripts/wine-run.sh adds a line for each test that skipped, with its
# reason: a test that skips where it should run proves nothing, so only the
# skips this machine cannot help pass (check_skips below).
skips_dir="$build/skips"
rm -rf "$skips_dir" && mkdir -p "$skips_dir"
. "$root/scripts/winenv.sh"
winenv_start "$build/wine"
winenv_map_drive "$build"
cd "$tested"
status=0

. "$root/scripts/chosen.sh"
# count_chosen [ctest arguments]: how many tests they choose; stops the run
# when ctest cannot read the tests (a label that no test carries, say).
count_chosen() {
    chosen_count "$@" || { echo "test.sh: ctest cannot read the tests (above)" >&2; exit 1; }
}

# Phase 1: double-byte text (label doublebyte). Wine takes its ANSI code page
# from the locale a prefix is made in, so these tests run again in a prefix
# of their own made in a Japanese locale (code page 932); elsewhere they skip.
doublebyte=$(count_chosen -L '^doublebyte$' "$@")
if [ "$doublebyte" -gt 0 ]; then
    if [ ! -d "$build/locale/ja_JP.UTF-8" ]; then
        mkdir -p "$build/locale"
        # localedef exits non-zero for mere warnings; the locale's folder tells.
        localedef -i ja_JP -f UTF-8 "$build/locale/ja_JP.UTF-8" || [ -d "$build/locale/ja_JP.UTF-8" ]
    fi
    echo "Double-byte text, code page 932:"
    (
        export LOCPATH="$build/locale" LC_ALL=ja_JP.UTF-8 CLEANUP_SKIPS="$skips_dir/doublebyte.txt"
        winenv_start "$build/wine-ja" || exit 1
        winenv_map_drive "$build"
        ctest --output-on-failure -L '^doublebyte$' "$@"
    ) || status=$?
fi

# Phase 2: a SYSTEM folder on a network drive and on a CD-ROM (label
# drivetype). Wine reads a drive's type (value "c:" of its Drives key) only
# when its server starts, so the server is restarted for each type.
system_drive=$(count_chosen -L '^drivetype$' "$@")
if [ "$system_drive" -gt 0 ]; then
    for type in network cdrom; do
        echo "C: as a $type drive:"
        winenv_reg_add 'HKLM\Software\Wine\Drives' /v c: /d "$type"
        winenv_restart_server
        CLEANUP_SYSTEM_DRIVE_TYPE=$type CLEANUP_SKIPS="$skips_dir/drive-$type.txt" \
            ctest --output-on-failure -L '^drivetype$' "$@" || status=$?
    done
    # The last run needs C: as a local drive again.
    if ! winenv_wine reg delete 'HKLM\Software\Wine\Drives' /v c: /f >/dev/null 2>&1 </dev/null; then
        echo "test.sh: could not make C: a local drive again" >&2
        exit 1
    fi
    winenv_restart_server
fi

# Every chosen test, so ctest's closing summary covers them all.
tests_start=$SECONDS
CLEANUP_SKIPS="$skips_dir/all.txt" ctest --output-on-failure "$@" || status=$?
echo "The $CLEANUP_ARCH tests took $((SECONDS - tests_start)) s."

# The skips this machine cannot help, by the skipped test's labels (LABELS,
# separated by commas, "-" for none) each with the reason it must give: the
# double-byte tests outside their own prefix (phase 1 runs them in one), the
# SYSTEM folder on a drive type outside phase 2, and the search of fresh
# hostile seeds that runs only when asked for. Every other skip fails the
# run, and in the double-byte and drive-type phases none may skip at all.
#
#   expected_skip LABELS REASON
expected_skip() {
    case ",$1," in
    *,doublebyte,*) [[ "$2" == "code page "* || "$2" == "needs the Japanese ANSI code page"* ]] ;;
    *,drivetype,*) [[ "$2" == "C: is a fixed drive in this run"* ]] ;;
    *,onrequest,*) [[ "$2" == "set CLEANUP_HOSTILE_"* ]] ;;
    *) return 1 ;;
    esac
}
check_skips() {
    local file name labels reason unexpected=0
    for file in "$skips_dir"/*.txt; do
        [ -s "$file" ] || continue
        echo "Skipped ($(basename "$file" .txt)):"
        while IFS=$'\t' read -r name labels reason; do
            if [ "$(basename "$file")" = all.txt ] && expected_skip "$labels" "$reason"; then
                echo "  $name: $reason"
            else
                echo "  $name: $reason  <- not a skip this machine may have"
                unexpected=$((unexpected + 1))
            fi
        done <"$file"
    done
    [ $unexpected -eq 0 ] || { echo "test.sh: $unexpected test(s) skipped where they must run" >&2; return 1; }
}
check_skips || status=1
crashes="Test programs that crashed or ended without a complete report: $(grep -c '' "$CLEANUP_CRASHES" || true)"
winenv_stop
trap - EXIT

# Last, the 32-bit lane, whose own summary ends the output.
# Arguments that choose none of the lane's tests leave it out too.
if [ $lane = yes ] && [ $# -gt 0 ]; then
    lane_chosen=$(count_chosen -L "$LANE_LABELS" "$@")
    if [ "$lane_chosen" -eq 0 ]; then lane=no lane_status="none of its tests chosen"; fi
fi
if [ $lane = yes ]; then
    prepared=0
    if [ -n "$prepare_pid" ]; then
        echo "Waiting for the lane's guest image ($build/lane-prepare.log)."
        wait "$prepare_pid" || prepared=$?
        cat "$build/lane-prepare.log"
    fi
    if [ $prepared -ne 0 ]; then
        lane_status=failed
        status=1
    else
        lane_start=$SECONDS
        if "$root/scripts/lane.sh" "$@"; then lane_status=passed; else lane_status=failed; status=1; fi
        echo "The lane took $((SECONDS - lane_start)) s."
    fi
fi
echo "$crashes"
sed 's/^/  /' "$CLEANUP_CRASHES"
echo "The 32-bit lane: $lane_status"
exit $status
