# Every level of each pack won through the windowed corvx on a private Xvfb display as a mouse player wins
# it (tests/scripts/helpers/PackSolutionsWindowRun.py): a player with two stars on every level of the earlier
# packs (packs 3 to 7 opened by those stars on the strip, the others already opened), Play on the main menu,
# the pack opened from the strip, its first level from the grid, each level's scripted solution played
# through the host's pointer, "Next" on each results box; three stars, a score and the level open for every
# level in the save file, and the earlier packs' progress kept. Checked on screenshots: Play, pack 1's box as
# the strip opens and the chosen pack's box before its tap, a grid's open button, the star and ribbon of
# every results box, and what the levels with a mechanism of their own show at given ticks (the gun's rope
# shot by a tap, the split candy's halves merging, gravity turned by its switch, the candy caught by the
# hand's claw and turned over the monster, the candy, rope, stars and monster in place before the first
# input), and after the last pack's last level the outro skipped by Escape ending on the strip with the
# game-finished popup. The stars of each level and the screenshots stay in test-scratch/pack-solutions-<pack>. The level
# tests play the same levels without drawing them (tests/levels/DrawnPlayTests.cpp holds the two plays
# alike).
set(corvx_pack_solutions_env ${CORVX_TEST_ENV})
list(FILTER corvx_pack_solutions_env EXCLUDE REGEX "^ASAN_OPTIONS=")
list(APPEND corvx_pack_solutions_env "ASAN_OPTIONS=detect_leaks=0:${CORVX_ASAN_COMMON}")
foreach(pack 1 2 3 4 5 6 7 8 9 10 11 12)
  add_test(NAME CorvxPackSolutionsWindow.pack${pack}
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/helpers/PackSolutionsWindowRun.py $<TARGET_FILE:corvx>
                   ${CMAKE_BINARY_DIR}/content ${CMAKE_BINARY_DIR}/test-scratch/pack-solutions-${pack} ${pack}
                   ${CMAKE_SOURCE_DIR})
  # Thousands of frames of a loaded machine (or a sanitized build) take minutes.
  set_tests_properties(CorvxPackSolutionsWindow.pack${pack} PROPERTIES ENVIRONMENT "${corvx_pack_solutions_env}"
                       TIMEOUT 900 PASS_REGULAR_EXPRESSION "^ok\n$")
endforeach()
