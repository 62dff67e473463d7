# Runs inside ctest (see VornaSuiteTests.cmake): lists the suites of one test binary and adds a test
# per suite. When the binary is missing or cannot list its tests, a test of that name runs it and
# fails, so the run never passes with the suites silently left out.

function(vorna_suite_tests_failed name)
  add_test("${vorna_suite_target}_${name}" "${vorna_suite_binary}" --gtest_list_tests)
  set_tests_properties("${vorna_suite_target}_${name}" PROPERTIES
    WORKING_DIRECTORY "${vorna_suite_dir}" LABELS "${vorna_suite_labels}" ${ARGN})
endfunction()

if(NOT EXISTS "${vorna_suite_binary}")
  vorna_suite_tests_failed(NOT_BUILT)
  return()
endif()

if(NOT EXISTS "${vorna_suite_list}" OR "${vorna_suite_binary}" IS_NEWER_THAN "${vorna_suite_list}")
  execute_process(COMMAND "${vorna_suite_binary}" --gtest_list_tests
    WORKING_DIRECTORY "${vorna_suite_dir}" TIMEOUT 120
    OUTPUT_VARIABLE listing RESULT_VARIABLE listed)
  if(NOT listed EQUAL 0)
    file(REMOVE "${vorna_suite_list}")
    vorna_suite_tests_failed(NOT_LISTED)
    return()
  endif()
  # Suites start a line ("Suite." or "Prefix/Suite/0.  # TypeParam = ..."); their cases are indented.
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( .*)?$")
      string(APPEND suites "${CMAKE_MATCH_1}\n")
    endif()
  endforeach()
  if(suites STREQUAL "")
    vorna_suite_tests_failed(NO_SUITES WILL_FAIL TRUE)   # listing works, but lists nothing
    return()
  endif()
  file(WRITE "${vorna_suite_list}" "${suites}")
endif()

file(STRINGS "${vorna_suite_list}" suites)
foreach(suite IN LISTS suites)
  add_test("${suite}" "${vorna_suite_binary}" "--gtest_filter=${suite}.*")
  set_tests_properties("${suite}" PROPERTIES
    WORKING_DIRECTORY "${vorna_suite_dir}" TIMEOUT "${vorna_suite_timeout}" LABELS "${vorna_suite_labels}")
endforeach()
