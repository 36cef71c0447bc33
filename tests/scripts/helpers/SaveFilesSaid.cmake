# Runs corvx from a private folder (a hard link of corvx, so that its save folder is private too) whose
# save folder holds hand-edited or planted files, and checks what the run says about them. MODE:
#   headless - a slot file with stars and scores no play gives and a broken slot file: the headless run
#              says each on standard error, naming the key and the file, and why the broken file was set
#              aside; the stars a level can give are kept, none beyond
#   report   - a crash report that is a link, then one of 1 GB: a one-frame windowed run says in one line
#              that it cannot be read and why, removes it (the link, not what it points to) and tells of
#              no crash
include(${CMAKE_CURRENT_LIST_DIR}/PrivateRunFolder.cmake)

function(expect_in text piece what)
  string(FIND "${text}" "${piece}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what} lacks '${piece}':\n${text}")
  endif()
endfunction()

if(MODE STREQUAL "headless")
  file(WRITE ${saves}/qvr_preferences.json "{\"PREFS_EXIST\":true,\"PREFS_VERSION\":2}")
  set(edited "{\"SCORE_0_0\":-5,\"SCORE_0_1\":2147483648,\"STARS_0_0\":99,\"STARS_0_1\":\"3\",\"STARS_0_2\":2,\"UNLOCKED_0_0\":true}")
  file(WRITE ${saves}/qvrsave_slot00.json "${edited}")
  file(WRITE ${saves}/qvrsave_slot01.json "{\"STARS_1_0\": 3,")
  execute_process(COMMAND ${WORK_DIR}/corvx --headless WORKING_DIRECTORY ${WORK_DIR}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0 OR NOT out STREQUAL "[headless] ran 600 frames, active controller = menu\n")
    message(FATAL_ERROR "exit code ${code}, standard output '${out}'\n${err}")
  endif()
  set(slot ${saves}/qvrsave_slot00.json)
  foreach(piece
          "STARS_0_0 in ${slot} is 99, outside 0 to 3; it is read as 3"
          "SCORE_0_0 in ${slot} is -5, outside 0 to 6000; it is read as 0"
          "SCORE_0_1 in ${slot} is 2147483648, outside 0 to 6000; it is read as 6000"
          "Ignoring the saved value of STARS_0_1 in ${slot}: \"3\" is not a whole number"
          "Kept the unreadable preference file qvrsave_slot01.json as qvrsave_slot01.json.corrupt instead of overwriting it (qvrsave_slot01.json is not valid JSON")
    expect_in("${err}" "${piece}" "standard error")
  endforeach()
  # Once each, though the files are read more than once at a start.
  string(REGEX MATCHALL "STARS_0_0 in " said "${err}")
  list(LENGTH said times)
  if(NOT times EQUAL 1)
    message(FATAL_ERROR "the line about STARS_0_0 came ${times} times:\n${err}")
  endif()
  string(FIND "${err}" "STARS_0_2" quiet)
  if(NOT quiet EQUAL -1)
    message(FATAL_ERROR "stars a level can give were said:\n${err}")
  endif()
  if(NOT EXISTS ${saves}/qvrsave_slot01.json.corrupt)
    message(FATAL_ERROR "the broken slot file was not set aside")
  endif()
elseif(MODE STREQUAL "report")
  set(ENV{SDL_VIDEODRIVER} offscreen)
  set(ENV{NO_COLOR} 1)
  set(report ${saves}/crash-report.txt)
  set(real "signal=11\nname=SIGSEGV\ntime=2026-03-14T09:26:53Z\nlog=/elsewhere.log\n")
  file(WRITE ${WORK_DIR}/elsewhere.txt "${real}")
  foreach(kind link large)
    if(kind STREQUAL "link")
      file(CREATE_LINK ${WORK_DIR}/elsewhere.txt ${report} SYMBOLIC)
      set(reason "it is a link")
    else()
      file(WRITE ${report} "${real}")
      execute_process(COMMAND truncate -s 1G ${report})
      set(reason "it is 1073741824 bytes, more than the 65536 a report takes")
    endif()
    execute_process(COMMAND ${WORK_DIR}/corvx --sdl-frames 1 --renderer software WORKING_DIRECTORY ${WORK_DIR}
                    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT code EQUAL 0)
      message(FATAL_ERROR "${kind}: exit code ${code}\n${out}${err}")
    endif()
    expect_in("${out}${err}" "The crash report ${report} cannot be read (${reason}); it was removed"
              "the ${kind} run's output")
    string(FIND "${out}${err}" "Fatal signal" told)
    if(NOT told EQUAL -1)
      message(FATAL_ERROR "${kind}: a crash was told of:\n${out}${err}")
    endif()
    if(EXISTS ${report} OR IS_SYMLINK ${report})
      message(FATAL_ERROR "${kind}: the report was not removed")
    endif()
  endforeach()
  file(READ ${WORK_DIR}/elsewhere.txt kept)
  if(NOT kept STREQUAL "${real}")
    message(FATAL_ERROR "the file the link pointed to was changed: '${kept}'")
  endif()
else()
  message(FATAL_ERROR "unknown mode ${MODE}")
endif()
