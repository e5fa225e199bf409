# Lists the test suites of one GoogleTest program and writes the CTest file that runs each suite as
# one test, named <prefix>.<suite>: CTest's lines then stay short however long a test's own name
# is (the tests' names show in the program's own output). Run after each test program is built:
#   cmake -D PROGRAM=path -D PREFIX=name -D OUTPUT=file -D WORKING_DIRECTORY=dir -P this file
execute_process(COMMAND ${PROGRAM} --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status})")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(content "")
foreach(line IN LISTS lines)
  # A suite's line starts in the first column and ends its name with a dot ("Suite." or
  # "Instances/Suite.  # TypeParam = ..."); the tests below it are indented.
  if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
    set(suite "${CMAKE_MATCH_1}")
    set(name "${PREFIX}.${suite}")
    string(APPEND content
      "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
      " SKIP_REGULAR_EXPRESSION [==[\\[  PASSED  \\] 0 tests]==])\n")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${content}")
