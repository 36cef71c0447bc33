# A headless playtest of a level whose values are repaired at load (a rail far longer than a map, a
# star far outside the int range): the warnings the log would get come on standard error, each once,
# and standard output holds only the handshake and the headless line.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE ${WORK_DIR}/clamped.xml
  "<level><layer name='settings'><map width='800' height='480'/></layer><layer name='objects'>"
  "<candy x='100' y='100'/><grab x='100' y='50' radius='-1' moveLength='1e38'/>"
  "<star x='-2147483648' y='20'/></layer></level>\n")
execute_process(COMMAND ${CORVX} --headless ${WORK_DIR}/clamped.xml WORKING_DIRECTORY ${WORK_DIR}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "exit code ${code}, expected 0 ('${out}' / '${err}')")
endif()
if(NOT out MATCHES "^corvx-playtest 1 ${VERSION}[^\n]*\n\\[headless\\] ran 600 frames, active controller = game\n$")
  message(FATAL_ERROR "standard output '${out}'")
endif()
if(NOT err MATCHES "\\[Warning\\] Content\\.Levels Level [^\n]*clamped\\.xml: element grab at \\(100, 50\\) has moveLength '1e38', outside 0 to ")
  message(FATAL_ERROR "the clamped value is not on standard error: '${err}'")
endif()
# Clean levels stay quiet: the shipped first level adds nothing on standard error.
get_filename_component(build_dir ${CORVX} DIRECTORY)
execute_process(COMMAND ${CORVX} --headless ${build_dir}/content/maps/1_1.xml WORKING_DIRECTORY ${WORK_DIR}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "shipped level: exit code ${code}, standard error '${err}'")
endif()
# A level asking more work than the budget (sixteen candies, each on five ropes of the longest kind) is
# refused whole: one line names the element that takes it past and what asks the most, and the playtest
# exits 1 instead of playing it without part of what it needs.
set(objects "")
foreach(c RANGE 15)
  string(APPEND objects "<candy x='${c}0' y='200' candyNumber='c${c}'/>")
  foreach(r RANGE 4)
    string(APPEND objects "<grab x='${c}0' y='${r}0' length='20000' radius='-1' candyNumber='c${c}'/>")
  endforeach()
endforeach()
file(WRITE ${WORK_DIR}/heavy.xml
  "<level><layer name='settings'><map width='800' height='480'/></layer><layer name='objects'>"
  "${objects}<target x='400' y='400'/></layer></level>\n")
execute_process(COMMAND ${CORVX} --headless ${WORK_DIR}/heavy.xml WORKING_DIRECTORY ${WORK_DIR}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 1)
  message(FATAL_ERROR "over the budget: exit code ${code}, expected 1 ('${out}' / '${err}')")
endif()
if(NOT out MATCHES "^corvx-playtest 1 ${VERSION}[^\n]*\n$")
  message(FATAL_ERROR "over the budget: the level was played, standard output '${out}'")
endif()
if(NOT err MATCHES "^[^\n]*\\[Error\\] Game\\.Scene Level [^\n]*heavy\\.xml: element grab at [^\n]* takes the level past the work a level may ask of a tick [^\n]* ropes the most [^\n]* the level is refused\n$")
  message(FATAL_ERROR "over the budget: standard error '${err}'")
endif()
