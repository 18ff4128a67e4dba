#!/usr/bin/env bash
# Runs one Windows program of the build under Wine, in the test prefix that
# scripts/test.sh made, through the Wine loader it chose. It refuses any
# other prefix, so a test can never run in (and change) a user's own Wine
# set-up.
#
# Wine may start its background processes (services, the desktop) from any
# program and hands them that program's output; they live as long as the
# prefix. The program's output therefore goes through a file, so that ctest
# never waits on a pipe that one of them still holds.
#
# A run passes only when the program exited with code 0 and, unless it was
# asked for the list of its tests, printed GoogleTest's complete report:
# every test that ran passed or was skipped. A program that crashes fails,
# whenever it crashes, and so does one whose report stops short: a test
# program that runs a copy of itself returns the copy's exit code, and Wine
# gives a process that died of a signal the exit code 0. Each such run adds
# a line to $CLEANUP_CRASHES when that is set; scripts/test.sh prints them.
# Each test that skipped adds a line "NAME<tab>LABELS<tab>REASON" to
# $CLEANUP_SKIPS when that is set, LABELS being the test's ctest labels
# ($CLEANUP_TEST_LABELS, which tests/timelimit.cmake gives it; "-" for none),
# for scripts/test.sh to tell the expected skips from others.
set -uo pipefail
if [ -z "${WINEPREFIX:-}" ] || [ ! -f "$WINEPREFIX/.cleanup-test-prefix" ]; then
    echo "wine-run.sh: no test prefix; run the tests with scripts/test.sh" >&2
    exit 2
fi
if [ -z "${WINE_LOADER:-}" ]; then
    echo "wine-run.sh: no Wine loader chosen; run the tests with scripts/test.sh" >&2
    exit 2
fi
out=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX")
trap 'rm -f "$out" "$out.end"' EXIT

# The shell's status cannot tell a loader that died of a signal from a
# program's exit code: Wine cuts a Windows exit code to its low byte, so an
# unhandled exception's code (0xC00000FD, a stack overflow, gives 253) reads
# as "128 + signal". The parent's wait status tells them apart: it leaves the
# signal's number (0 for none) and the exit code in $out.end.
perl -e 'my $end = shift; my $pid = fork // die "fork: $!\n";
         if (!$pid) { exec { $ARGV[0] } @ARGV; exit 127; }
         $SIG{TERM} = sub { kill "KILL", $pid; exit 143; };
         waitpid $pid, 0; my $s = $?;
         open my $f, ">", $end or die "$end: $!\n";
         print $f (($s & 127) ? ($s & 127) . " 0" : "0 " . ($s >> 8)), "\n";' \
    "$out.end" "$WINE_LOADER" "$@" >"$out" 2>&1 </dev/null &
runner=$!
# The output is passed on as it comes, so a program stopped at ctest's time
# limit still shows how far it got: slow and hung look different.
tail -n +1 -s 0.2 -f --pid="$runner" "$out" &
streamer=$!
started=$SECONDS
stopped() {
    trap - TERM INT HUP
    sleep 0.3
    kill "$streamer" 2>/dev/null
    echo "wine-run.sh: stopped by SIG$1 after $((SECONDS - started)) s (ctest's time limit, CLEANUP_TEST_TIMEOUT?) with the program still running: ${*:3}" >&2
    # The runner takes the program along.
    kill -TERM "$runner" 2>/dev/null
    exit $((128 + $2))
}
trap 'stopped TERM 15 "$@"' TERM
trap 'stopped INT 2 "$@"' INT
trap 'stopped HUP 1 "$@"' HUP
wait "$runner"
wait "$streamer"
trap - TERM INT HUP
read -r signal rc <"$out.end" 2>/dev/null || { signal=0 rc=127; }

# Whether the output holds GoogleTest's closing report with no test failed.
report_complete() {
    local ran passed skipped
    ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\{0,1\} from .* ran\..*/\1/p' "$out" | tail -n 1)
    passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\..*/\1/p' "$out" | tail -n 1)
    skipped=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\{0,1\},.*/\1/p' "$out" | tail -n 1)
    [ -n "$ran" ] && [ -n "$passed" ] && [ $((passed + ${skipped:-0})) -eq "$ran" ] &&
        ! grep -q '^\[  FAILED  \]' "$out"
}

# Says why the run fails, in the test's output and in the list of crashes.
crashed() {
    echo "wine-run.sh: $1" >&2
    if [ -n "${CLEANUP_CRASHES:-}" ]; then
        echo "$1: ${*:2}" >>"$CLEANUP_CRASHES"
    fi
}

# The tests that skipped, each with the first line of its reason: GoogleTest
# prints "FILE:LINE: Skipped" and the reason between a test's RUN and
# SKIPPED lines (and names the test once more in its closing summary).
record_skips() {
    [ -n "${CLEANUP_SKIPS:-}" ] || return 0
    perl -ne 'if (/^\[ RUN      \] (\S+)/) { $t = $1; $want = 0; $why = ""; }
              elsif (/: Skipped\r?$/) { $want = 1; }
              elsif ($want && /\S/) { chomp; s/\r$//; $why = $_; $want = 0; }
              elsif (/^\[  SKIPPED \] (\S+)/ && $1 eq $t) { print "$t\t", ($ENV{CLEANUP_TEST_LABELS} || "-"), "\t$why\n"; $t = ""; }' "$out" >>"$CLEANUP_SKIPS"
}

listing=no
[[ " $* " == *" --gtest_list_tests "* ]] && listing=yes
[ $listing = no ] && record_skips
if [ "$signal" -ne 0 ]; then
    if [ $listing = no ] && report_complete; then
        crashed "Wine's loader died of signal $signal after the program had reported all its tests passed" "$@"
    else
        crashed "Wine's loader died of signal $signal" "$@"
    fi
    exit $((128 + signal))
fi
if [ "$rc" -eq 0 ] && [ $listing = no ] && ! report_complete; then
    crashed "the program exited with code 0 but its test report is missing or incomplete" "$@"
    exit 1
fi
exit "$rc"
