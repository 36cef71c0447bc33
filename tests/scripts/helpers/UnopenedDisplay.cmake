# A windowed start on a display that is set but has no server ("DISPLAY=:199"): one line naming that
# display on standard error and exit code 69, never "not set" and never a crash.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/Corvanta_SaveData)
file(CREATE_LINK ${CORVX} ${WORK_DIR}/corvx COPY_ON_ERROR)
if(EXISTS /tmp/.X11-unix/X199)
  message(STATUS "a server answers on :199 here; nothing to check")
  return()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=SDL_VIDEODRIVER --unset=WAYLAND_DISPLAY DISPLAY=:199
                        ${WORK_DIR}/corvx --sdl-frames 1
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(expected "Could not open the display DISPLAY=:199 (no display server answers there): start the game from a desktop session, or run it without a window with --headless.\n")
if(NOT code EQUAL 69)
  message(FATAL_ERROR "exit code ${code}, expected 69 ('${out}' / '${err}')")
endif()
string(FIND "${err}" "${expected}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "standard error '${err}', expected the line '${expected}'")
endif()
