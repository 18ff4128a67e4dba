# Sourced by the scripts that run ctest in a test build's folder.
#
# The 32-bit lane's tests (scripts/lane/tests.sh): the end-to-end runs whose
# outcome depends on the registry view and SYSTEM folder the program sees
# (the profile list and other users' hives included),
# which run in a WoW64 prefix, and the double-byte tests, which run in a
# 32-bit prefix made in a Japanese locale.
LANE_WOW64_TESTS='^\(FullRunTest\|UnattendedRunTest\|SystemKeyRunTest\|AllUsersTest\)\.'
LANE_DOUBLEBYTE_TESTS='DoubleByte'
LANE_TESTS="$LANE_WOW64_TESTS\|$LANE_DOUBLEBYTE_TESTS"
#
#   chosen_tests_matching PATTERN [ctest arguments]
#
# prints the tests that the ctest arguments choose and whose names match
# PATTERN (a grep basic regular expression), as one ctest regular
# expression; nothing when there are none.
chosen_tests_matching() {
    local names
    names=$(ctest -N "${@:2}" | sed -n 's/^ *Test *#[0-9]*: //p' | grep -e "$1" | paste -sd'|')
    [ -n "$names" ] && echo "^($names)\$"
    return 0
}
