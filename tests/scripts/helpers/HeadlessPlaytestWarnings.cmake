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
if(NOT err MATCHES "\\[Warning\\] Game\\.Scene Level value moveLength [^\n]* is outside ")
  message(FATAL_ERROR "the clamped value is not on standard error: '${err}'")
endif()
# Clean levels stay quiet: the shipped first level adds nothing on standard error.
get_filename_component(build_dir ${CORVX} DIRECTORY)
execute_process(COMMAND ${CORVX} --headless ${build_dir}/content/maps/1_1.xml WORKING_DIRECTORY ${WORK_DIR}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "shipped level: exit code ${code}, standard error '${err}'")
endif()
