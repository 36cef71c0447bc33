# The windowed corvx, run for real on a private Xvfb display (tests/scripts/helpers/WindowRun.py): the
# scripted frame limit and screenshot, injected device losses and their recovery, giving up after repeated
# losses, the renderer crash marker, the automatic choice passing OpenGL on llvmpipe over and falling back to
# it when the game's own drawing fails its check, a disc of size 0 drawn and turned, a normal end on
# SIGTERM, a level drawn with its rope, candy, stars and monster, a played journey from the main menu to a
# won level's results (screenshots of every step stay in test-scratch/window-journey), a level other than
# the first opened from the grid, a content folder without its pack files, a rich-presence peer that never
# answers, broken content files, a level frame of each driver against a committed reference, a candy and a
# monster skin chosen by taps in the skin selection and found in the next level, the trail of a swipe shot
# mid-swipe, one click cutting a rope with click-to-cut chosen; and what the level mechanisms look like: the
# water reaching both edges of a 1600x600 window without seams, the ants walking head first, the monster's
# feet showing through the freeze overlay, a flying rocket's trail behind it and January's monster on its
# winter support with its hat on; the pause shade over every object of a level; and a stepped level played
# the same tick by tick alone and beside busy loops. The levels of every pack won from the menu, with what
# their mechanisms show on the way (the gun's rope, the split candy merging, gravity turned, the hand's
# claw...), are the pack solution runs' (CorvxPackSolutionsWindow.cmake).
# As for the OpenGL probe, SDL_Quit unloads the GL driver, whose leftovers a sanitized build would report
# as leaks of an unknown module; these runs check behaviour, the test shards check leaks.
set(corvx_window_env ${CORVX_TEST_ENV})
list(FILTER corvx_window_env EXCLUDE REGEX "^ASAN_OPTIONS=")
list(APPEND corvx_window_env "ASAN_OPTIONS=detect_leaks=0:${CORVX_ASAN_COMMON}")
foreach(mode screenshot lose abandon marker autopick fallback disczero sigterm level journey gridlevel nopacks mutepeer
             broken drivers skins trace clickcut water ants freeze rocket sameunderload winter pausedim)
  add_test(NAME CorvxWindow.${mode}
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/helpers/WindowRun.py $<TARGET_FILE:corvx>
                   ${CMAKE_BINARY_DIR}/content ${CMAKE_BINARY_DIR}/test-scratch/window-${mode} ${mode})
  set_tests_properties(CorvxWindow.${mode} PROPERTIES ENVIRONMENT "${corvx_window_env}" TIMEOUT 300
                       PASS_REGULAR_EXPRESSION "^ok\n$")
endforeach()
# Two thousand frames of a loaded machine (or a sanitized build) take minutes.
set_tests_properties(CorvxWindow.journey PROPERTIES TIMEOUT 900)
set_tests_properties(CorvxWindow.drivers PROPERTIES TIMEOUT 900)
set_tests_properties(CorvxWindow.skins PROPERTIES TIMEOUT 900)
set_tests_properties(CorvxWindow.sameunderload PROPERTIES TIMEOUT 900)
