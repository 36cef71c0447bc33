# The windowed corvx on a private Xvfb display (tests/scripts/helpers/HostWindowRun.py), for what the
# desktop host hands the game: the wheel over the level grid, a resized window saved and used, the intro
# movie skipped by Escape, a crash by signal left in the log and reported at the next start, a start
# without a display, and the automatic choice of the game's own drawing keeping none of OpenGL's libraries.
set(corvx_host_window_env ${CORVX_TEST_ENV})
list(FILTER corvx_host_window_env EXCLUDE REGEX "^ASAN_OPTIONS=")
list(APPEND corvx_host_window_env "ASAN_OPTIONS=detect_leaks=0:${CORVX_ASAN_COMMON}")
foreach(mode wheel resize intro crash nodisplay freed)
  add_test(NAME CorvxHostWindow.${mode}
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/helpers/HostWindowRun.py $<TARGET_FILE:corvx>
                   ${CMAKE_BINARY_DIR}/content ${CMAKE_BINARY_DIR}/test-scratch/host-window-${mode} ${mode})
  set_tests_properties(CorvxHostWindow.${mode} PROPERTIES ENVIRONMENT "${corvx_host_window_env}" TIMEOUT 900
                       PASS_REGULAR_EXPRESSION "^ok\n$" SKIP_RETURN_CODE 77)
endforeach()
