# The way from one level to the next in the windowed corvx, played through the host's real input on a
# private Xvfb display (tests/scripts/helpers/LevelPathWindowRun.py): 1-1 won, Next, 1-2 won, Replay and
# won again, a resize and a restart mid-level and won once more, in both menu looks; the stars read from
# the save file. Screenshots of every step stay in test-scratch/level-path-<look>.
set(corvx_level_path_env ${CORVX_TEST_ENV})
list(FILTER corvx_level_path_env EXCLUDE REGEX "^ASAN_OPTIONS=")
list(APPEND corvx_level_path_env "ASAN_OPTIONS=detect_leaks=0:${CORVX_ASAN_COMMON}")
foreach(look classic vantrel)
  add_test(NAME CorvxLevelPathWindow.${look}
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/helpers/LevelPathWindowRun.py $<TARGET_FILE:corvx>
                   ${CMAKE_BINARY_DIR}/content ${CMAKE_BINARY_DIR}/test-scratch/level-path-${look} ${look})
  set_tests_properties(CorvxLevelPathWindow.${look} PROPERTIES ENVIRONMENT "${corvx_level_path_env}"
                       TIMEOUT 1200 PASS_REGULAR_EXPRESSION "^ok\n$")
endforeach()
