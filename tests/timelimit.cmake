# Read by ctest (a TEST_INCLUDE_FILES entry of tests/CMakeLists.txt) after the
# discovered tests: gives every test its time limit, CLEANUP_TEST_TIMEOUT
# seconds when that is set where ctest runs, else 120. The discovered lists
# of tests are named in cleanup_test_lists.
set(cleanup_test_timeout 120)
if(NOT "$ENV{CLEANUP_TEST_TIMEOUT}" STREQUAL "")
    set(cleanup_test_timeout "$ENV{CLEANUP_TEST_TIMEOUT}")
endif()
foreach(cleanup_tests IN LISTS cleanup_test_lists)
    if(NOT "${${cleanup_tests}}" STREQUAL "")
        set_tests_properties(${${cleanup_tests}} PROPERTIES TIMEOUT "${cleanup_test_timeout}")
    endif()
endforeach()
