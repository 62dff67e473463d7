# vorna_add_suite_tests(<target> TIMEOUT <seconds> [LABELS <labels...>]): one CTest entry per
# GoogleTest suite of <target>, named after the suite and running "<binary> --gtest_filter=<suite>.*",
# so all cases of a suite share one process. Used where every process is dear (the sanitizer
# build pays its start and JUCE's set-up per process); the harness still gives every case a fresh
# HOME. A failing case fails its suite's entry, and the output names the case.
#
# The suites are listed when ctest runs, as gtest_discover_tests does in its PRE_TEST mode: the
# binary exists only after the build. The list is kept beside the binary and made again only when
# the binary is newer.
function(vorna_add_suite_tests target)
  cmake_parse_arguments(arg "" "TIMEOUT" "LABELS" ${ARGN})
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(vorna_suite_target \"${target}\")
set(vorna_suite_binary \"$<TARGET_FILE:${target}>\")
set(vorna_suite_list \"${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.txt\")
set(vorna_suite_dir \"${CMAKE_CURRENT_BINARY_DIR}\")
set(vorna_suite_timeout \"${arg_TIMEOUT}\")
set(vorna_suite_labels \"${arg_LABELS}\")
include(\"${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VornaSuiteTestsAdd.cmake\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
