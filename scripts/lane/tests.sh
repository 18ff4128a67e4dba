#!/usr/bin/env bash
# The lane's selection: what can differ between the 32-bit program and the
# x86_64 build, run with the 32-bit build (build/i686) on a machine that runs
# 32-bit code (scripts/lane.sh's guest, or the machine itself). Two prefixes
# (scripts/lane/prefixes.sh), each used for all it can hold:
#
#   WoW64    a 64-bit prefix, where the 32-bit program runs as on 64-bit
#            Windows (SYSTEM folder in SysWOW64, machine keys under
#            Wow6432Node): the tests labelled wow64 (the full-run,
#            unattended, system-key and all-users end-to-end tests) with
#            CLEANUP_EXPECT_WOW64=1 (each checks that it really runs so, and
#            that the 64-bit view keeps its look-alikes), then the
#            demonstration;
#   32-bit   a 32-bit prefix made in a Japanese locale (code page 932): the
#            tests labelled doublebyte, then the demonstration.
#
# Arguments go to ctest and narrow the selection (-R Path); the
# demonstrations run only when there are none. Without arguments a label
# that chooses no test fails the lane. Results go to
# $CLEANUP_LANE_OUT (default build/lane): ctest's JUnit files, the
# demonstrations' transcripts, the list of crashed test programs. The exit
# status is 0 only when every part passed.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build}
out=${CLEANUP_LANE_OUT:-$build/lane}
. "$root/scripts/machine.sh"
machine_choose_mode
if [ "$CLEANUP_ARCH" != i686 ]; then
    echo "lane: this machine cannot run 32-bit code; run the lane with scripts/lane.sh" >&2
    exit 1
fi
. "$root/scripts/winenv.sh"
. "$root/scripts/chosen.sh"
. "$root/scripts/lane/locale.sh"
tested="$build/i686"
mkdir -p "$out"
export CLEANUP_ARTIFACTS="$out/artifacts" CLEANUP_CRASHES="$out/crashes.txt"
mkdir -p "$CLEANUP_ARTIFACTS"
: >"$CLEANUP_CRASHES"
demo=yes
[ $# -gt 0 ] && demo=no
status=0

# run_label LABEL JUNIT [ctest arguments]: the tests labelled LABEL that the
# arguments choose, in the prefix at hand, their results in JUNIT.
run_label() {
    local label=$1 junit=$2 chosen
    shift 2
    rm -f "$junit"
    chosen=$(chosen_count -L "^$label\$" "$@") || return 1
    if [ "$chosen" -gt 0 ]; then
        ctest --output-on-failure --output-junit "$junit" -L "^$label\$" "$@"
    elif [ $# -eq 0 ]; then
        echo "lane: no test carries the label $label (tests/CMakeLists.txt): nothing to run" >&2
        return 1
    fi
}

# phase NAME: prints a heading with the time taken so far.
phase_start=$SECONDS
phase() {
    echo "== lane: $1 ($((SECONDS - phase_start)) s in)"
}

# run_demo NAME: the demonstration in the prefix at hand, its transcript in
# $out/demo-NAME.txt.
run_demo() {
    [ $demo = yes ] || return 0
    phase "demonstration in the $1 prefix"
    if CLEANUP_DEMO_IN_PREFIX=1 BUILD_DIR=$build "$root/scripts/demo.sh" >"$out/demo-$1.txt" 2>&1; then
        tail -n 1 "$out/demo-$1.txt"
    else
        cat "$out/demo-$1.txt"
        echo "lane: the demonstration in the $1 prefix failed" >&2
        return 1
    fi
}

# The prefixes: ready made in $CLEANUP_LANE_PREFIXES (the guest's image),
# else made now.
prefixes=${CLEANUP_LANE_PREFIXES:-}
if [ -z "$prefixes" ]; then
    prefixes="$build/lane-prefixes"
    phase "making the prefixes"
    rm -rf "$prefixes"
    "$root/scripts/lane/prefixes.sh" "$prefixes" || exit 1
fi

phase "WoW64 prefix"
(
    winenv_resume "$prefixes/wow64" || exit 1
    winenv_map_drive "$build"
    cd "$tested" || exit 1
    result=0
    CLEANUP_EXPECT_WOW64=1 run_label wow64 "$out/wow64.xml" "$@" || result=1
    run_demo wow64 || result=1
    exit $result
) || status=1

phase "32-bit prefix, code page 932"
(
    lane_japanese_locale "$prefixes" || exit 1
    winenv_resume "$prefixes/win32" || exit 1
    winenv_map_drive "$build"
    cd "$tested" || exit 1
    result=0
    run_label doublebyte "$out/win32-cp932.xml" "$@" || result=1
    # They skip where the code page has no double-byte characters: here
    # that would be a prefix made in the wrong locale.
    if [ -f "$out/win32-cp932.xml" ] && grep -q '\[  SKIPPED \]' "$out/win32-cp932.xml"; then
        echo "lane: double-byte tests skipped: the prefix's code page is not 932" >&2
        result=1
    fi
    run_demo win32 || result=1
    exit $result
) || status=1

phase "done"
echo "Test programs that crashed or ended without a complete report: $(grep -c '' "$CLEANUP_CRASHES")"
sed 's/^/  /' "$CLEANUP_CRASHES"
exit $status
