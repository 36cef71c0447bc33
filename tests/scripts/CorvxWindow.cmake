# The windowed corvx, run for real on a private Xvfb display (tests/scripts/helpers/WindowRun.py): the
# scripted frame limit and screenshot, injected device losses and their recovery, giving up after repeated
# losses, the renderer crash marker, and a normal end on SIGTERM.
foreach(mode screenshot lose abandon marker sigterm)
  add_test(NAME CorvxWindow.${mode}
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/helpers/WindowRun.py $<TARGET_FILE:corvx>
                   ${CMAKE_BINARY_DIR}/content ${CMAKE_BINARY_DIR}/test-scratch/window-${mode} ${mode})
  set_tests_properties(CorvxWindow.${mode} PROPERTIES ENVIRONMENT "${CORVX_TEST_ENV}" TIMEOUT 300
                       PASS_REGULAR_EXPRESSION "^ok\n$")
endforeach()
