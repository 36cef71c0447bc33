# The menu's popups in the windowed corvx, run for real on a private Xvfb display
# (tests/scripts/helpers/PopupWindowRun.py): a tap on a locked box shows the cannot-unlock popup with
# the stars still needed, its Japanese lines centred in the panel; the pre-release notice shows once per pre-release version; an update found by
# the update check (answered by a local server) shows the update popup; progress beside the program whose
# save folder cannot be made is carried over and the notice saying where it is kept fits its panel.
# Screenshots of every step stay in test-scratch/popup-window-<mode>.
set(corvx_popup_window_env ${CORVX_TEST_ENV})
list(FILTER corvx_popup_window_env EXCLUDE REGEX "^ASAN_OPTIONS=")
list(APPEND corvx_popup_window_env "ASAN_OPTIONS=detect_leaks=0:${CORVX_ASAN_COMMON}")
foreach(mode locked prerelease update movedsaves)
  add_test(NAME CorvxPopupWindow.${mode}
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/helpers/PopupWindowRun.py $<TARGET_FILE:corvx>
                   ${CMAKE_BINARY_DIR}/content ${CMAKE_BINARY_DIR}/test-scratch/popup-window-${mode} ${mode})
  set_tests_properties(CorvxPopupWindow.${mode} PROPERTIES ENVIRONMENT "${corvx_popup_window_env}" TIMEOUT 900
                       PASS_REGULAR_EXPRESSION "^ok\n$")
endforeach()
