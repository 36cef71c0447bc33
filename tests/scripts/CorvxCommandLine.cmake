# The corvx executable's command line: the headless run's one summary line and exit code 0, and an
# unknown option refused with exit code 1 and a message on standard error.
add_test(NAME CorvxCommandLine.HeadlessRunPrintsTheStartupScreen
         COMMAND corvx --headless WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(CorvxCommandLine.HeadlessRunPrintsTheStartupScreen PROPERTIES
  PASS_REGULAR_EXPRESSION "^\\[headless\\] ran 600 frames, active controller = startup\n$"
  ENVIRONMENT "${CORVX_TEST_ENV}")
add_test(NAME CorvxCommandLine.UnknownOptionIsRefused
         COMMAND ${CMAKE_COMMAND} -DCORVX=$<TARGET_FILE:corvx> -P ${CMAKE_CURRENT_LIST_DIR}/helpers/ExpectRefusal.cmake
         WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
