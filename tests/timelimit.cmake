# Read by ctest (a TEST_INCLUDE_FILES entry of tests/CMakeLists.txt) after the
# discovered tests: gives every test its time limit, CLEANUP_TEST_TIMEOUT
# seconds when that is set where ctest runs, else 120, and its labels: those
# of cleanup_test_labels (pairs of a label and a regular expression) whose
# expression matches its name. The labels go to the test's environment too,
# as CLEANUP_TEST_LABELS (separated by commas), for scripts/wine-run.sh to
# say which of its tests skipped. The discovered lists of tests are named in
# cleanup_test_lists, the test programs in cleanup_test_programs.
set(cleanup_test_timeout 120)
if(NOT "$ENV{CLEANUP_TEST_TIMEOUT}" STREQUAL "")
    set(cleanup_test_timeout "$ENV{CLEANUP_TEST_TIMEOUT}")
endif()
list(LENGTH cleanup_test_labels cleanup_rule_end)
math(EXPR cleanup_rule_end "${cleanup_rule_end} / 2 - 1")
set(cleanup_rules_matched)
foreach(cleanup_tests IN LISTS cleanup_test_lists)
    foreach(cleanup_test IN LISTS ${cleanup_tests})
        set(cleanup_labels)
        foreach(cleanup_rule RANGE ${cleanup_rule_end})
            math(EXPR cleanup_at "${cleanup_rule} * 2")
            list(GET cleanup_test_labels ${cleanup_at} cleanup_label)
            math(EXPR cleanup_at "${cleanup_at} + 1")
            list(GET cleanup_test_labels ${cleanup_at} cleanup_pattern)
            if(cleanup_test MATCHES "${cleanup_pattern}")
                list(APPEND cleanup_labels ${cleanup_label})
                list(APPEND cleanup_rules_matched ${cleanup_rule})
            endif()
        endforeach()
        list(REMOVE_DUPLICATES cleanup_labels)
        string(REPLACE ";" "," cleanup_label_words "${cleanup_labels}")
        set_tests_properties("${cleanup_test}" PROPERTIES TIMEOUT "${cleanup_test_timeout}"
            LABELS "${cleanup_labels}" ENVIRONMENT "CLEANUP_TEST_LABELS=${cleanup_label_words}")
    endforeach()
endforeach()

# An expression that matches no test leaves its label short of what it is
# for (a renamed fixture), or choosing nothing, and a phase or the lane that
# runs by it would pass without running what it must: where ctest has read
# every test program, and each is built, that stops every run. (Where
# CLEANUP_TEST_PROGRAMS leaves some unread, in the lane's guest, the host
# has read the same sources' tests.)
set(cleanup_all_read TRUE)
if(DEFINED ENV{CLEANUP_TEST_PROGRAMS})
    set(cleanup_all_read FALSE)
endif()
foreach(cleanup_program IN LISTS cleanup_test_programs)
    if(NOT EXISTS "${cleanup_program}")
        set(cleanup_all_read FALSE)
    endif()
endforeach()
if(cleanup_all_read)
    foreach(cleanup_rule RANGE ${cleanup_rule_end})
        list(FIND cleanup_rules_matched ${cleanup_rule} cleanup_found)
        if(cleanup_found EQUAL -1)
            math(EXPR cleanup_at "${cleanup_rule} * 2")
            list(GET cleanup_test_labels ${cleanup_at} cleanup_label)
            math(EXPR cleanup_at "${cleanup_at} + 1")
            list(GET cleanup_test_labels ${cleanup_at} cleanup_pattern)
            message(FATAL_ERROR "No test's name matches \"${cleanup_pattern}\", which gives the label "
                "${cleanup_label} (tests/CMakeLists.txt): a renamed test would leave what runs by that "
                "label unnoticed. Say its new name there.")
        endif()
    endforeach()
endif()
