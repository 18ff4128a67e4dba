# Sourced by the scripts that run ctest in a test build's folder. Where a
# test must run is told by its ctest labels (tests/CMakeLists.txt says which
# test carries which): the scripts choose a phase's tests by label (ctest -L)
# and hand on the user's ctest arguments (-R Path), which narrow that choice.
#
# The 32-bit lane's labels (scripts/lane/tests.sh): the end-to-end runs whose
# outcome depends on the registry view and SYSTEM folder the program sees,
# which run in a WoW64 prefix, and the double-byte tests, which run in a
# 32-bit prefix made in a Japanese locale.
LANE_LABELS='^(wow64|doublebyte)$'
#
#   chosen_count [ctest arguments]
#
# prints how many tests the ctest arguments choose (-L '^doublebyte$' -R
# Path); fails, ctest having said why, when ctest cannot read the tests.
chosen_count() {
    local listing
    listing=$(ctest -N "$@") || return 1
    sed -n 's/^Total Tests: *\([0-9][0-9]*\)$/\1/p' <<<"$listing" | grep . ||
        { echo "chosen.sh: ctest -N $* printed no count of tests" >&2; return 1; }
}
#
#   chosen_programs [ctest arguments]
#
# prints the test programs (e2e_tests, ...) that hold the tests the ctest
# arguments choose, one a line, as ctest runs them: the test program is the
# executable a test's command names.
chosen_programs() {
    local listing
    listing=$(ctest -N --show-only=json-v1 "$@") || return 1
    perl -MJSON::PP -0777 -e 'my %programs;
        for my $test (@{decode_json(<STDIN>)->{tests}}) {
            m{^/.*/([^/]+)\.exe$} and $programs{$1} = 1 for @{$test->{command} || []};
        }
        print "$_\n" for sort keys %programs;' <<<"$listing"
}
