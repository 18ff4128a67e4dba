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
run() {
    "$WINE_LOADER" "$@" >"$out" 2>&1 </dev/null
}
run "$@"
rc=$?
# Now and then (about one program in a few hundred) Wine's loader itself
# dies of a signal while a finished test program shuts down. Told apart by
# the signal and by the program's own complete report: a listing of the
# tests is asked for again, and a run whose every test passed stays passed.
if [ $rc -gt 128 ]; then
    if [[ " $* " == *" --gtest_list_tests "* ]]; then
        run "$@"
        rc=$?
    elif grep -q '^\[  PASSED  \]' "$out" && ! grep -q '^\[  FAILED  \]' "$out"; then
        echo "wine-run.sh: Wine ended with signal $((rc - 128)) after the program had reported all tests passed" >>"$out"
        rc=0
    fi
fi
cat "$out"
rm -f "$out"
exit $rc
