# Lists the test suites of one GoogleTest program and adds one CTest test for each suite, named
# <prefix>.<suite>: CTest's lines then stay short however long a test's own name is (the tests'
# names show in the program's own output). CTest runs this at its start, from the file that
# CMakeLists.txt writes for each test program, with PROGRAM, PREFIX, WORKING_DIRECTORY and
# RUNNER (tests/run_suite.sh: a suite whose every test was skipped shows as skipped) set.
if(NOT EXISTS "${PROGRAM}")
  add_test("${PREFIX}.not_built" "${PROGRAM}")  # fails, and says which program is missing
  return()
endif()
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  add_test("${PREFIX}.not_listed" "${PROGRAM}" --gtest_list_tests)  # fails the same way again
  return()
endif()
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite's line starts in the first column and ends its name with a dot ("Suite." or
  # "Instances/Suite.  # TypeParam = ..."); the tests below it are indented.
  if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
    set(suite "${CMAKE_MATCH_1}")
    add_test("${PREFIX}.${suite}" bash "${RUNNER}" "${PROGRAM}" "--gtest_filter=${suite}.*")
    set_tests_properties("${PREFIX}.${suite}" PROPERTIES
                         WORKING_DIRECTORY "${WORKING_DIRECTORY}" SKIP_RETURN_CODE 77)
  endif()
endforeach()
