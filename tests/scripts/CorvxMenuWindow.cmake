# What a player sees of the menus in the windowed corvx, run for real on a private Xvfb display
# (tests/scripts/helpers/MenuWindowRun.py): the monster whole in its box on the pack strip and the
# loading screen's title over the cover at 1280x720; the level view's cover and both spines at 1700x720;
# in the vantrel look, the butterfly on the caged pack staying on its cage once touched, and the level sheet,
# the loading sheet and the results box on the sheet of a level won from the menu; the vantrel strip stepping
# one box a press at three paces; in both looks the left arrow showing as soon as the strip heads for box 2;
# the skin selection's scroll bar beside a grid taller than its window, its thumb following the wheel.
# Screenshots of every step stay in test-scratch/menu-window-<mode>.
set(corvx_menu_window_env ${CORVX_TEST_ENV})
list(FILTER corvx_menu_window_env EXCLUDE REGEX "^ASAN_OPTIONS=")
list(APPEND corvx_menu_window_env "ASAN_OPTIONS=detect_leaks=0:${CORVX_ASAN_COMMON}")
foreach(mode strip wide butterfly vantrel paces arrows skinbar)
  add_test(NAME CorvxMenuWindow.${mode}
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/helpers/MenuWindowRun.py $<TARGET_FILE:corvx>
                   ${CMAKE_BINARY_DIR}/content ${CMAKE_BINARY_DIR}/test-scratch/menu-window-${mode} ${mode})
  set_tests_properties(CorvxMenuWindow.${mode} PROPERTIES ENVIRONMENT "${corvx_menu_window_env}" TIMEOUT 900
                       PASS_REGULAR_EXPRESSION "^ok\n$")
endforeach()
