# Runs corvx with ARGS ("|" between arguments) and checks exit code 1, nothing on standard output and
# standard error exactly MESSAGE (its start with MESSAGE_PREFIX). The level files and links some cases name
# are written into WORK_DIR first; the files behind the links must be as they were after the run.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE ${WORK_DIR}/nocandy.xml "<level><layer name='objects'><star x='1' y='2'/></layer></level>\n")
file(WRITE ${WORK_DIR}/notxml.xml "this is not a level\n")
file(WRITE ${WORK_DIR}/good.xml "<level><layer name='objects'><candy x='1' y='2'/></layer></level>\n")
# Links a picture path may name: one to an existing file, which no run may write through, and one to
# nothing.
file(CREATE_LINK ${WORK_DIR}/good.xml ${WORK_DIR}/link.png SYMBOLIC)
file(CREATE_LINK ${WORK_DIR}/nothing.png ${WORK_DIR}/dangling.png SYMBOLIC)
# A CMake list cannot carry a ";" inside one element, so the table writes it as @SEMI@; the last argument
# is passed quoted and may hold one.
string(REPLACE "|" ";" arguments "${ARGS}")
string(REPLACE "@WORK@" "${WORK_DIR}" arguments "${arguments}")
list(POP_BACK arguments last)
string(REPLACE "@SEMI@" ";" last "${last}")
string(REPLACE "@WORK@" "${WORK_DIR}" MESSAGE "${MESSAGE}")
string(REPLACE "@SEMI@" ";" MESSAGE "${MESSAGE}")
execute_process(COMMAND ${CORVX} ${arguments} "${last}" WORKING_DIRECTORY ${WORK_DIR}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 1)
  message(FATAL_ERROR "corvx ${arguments} ${last}: exit code ${code}, expected 1 (stderr '${err}')")
endif()
if(NOT MESSAGE_PREFIX)
  set(expected "${MESSAGE}\n")
  if(NOT err STREQUAL expected)
    message(FATAL_ERROR "corvx ${arguments} ${last}: standard error '${err}', expected '${expected}'")
  endif()
else()
  string(FIND "${err}" "${MESSAGE}" at)
  if(NOT at EQUAL 0)
    message(FATAL_ERROR "corvx ${arguments} ${last}: standard error '${err}' does not start with '${MESSAGE}'")
  endif()
endif()
# EXPECT_STDOUT is a regular expression; without it standard output must stay empty.
if(DEFINED EXPECT_STDOUT)
  if(NOT out MATCHES "${EXPECT_STDOUT}")
    message(FATAL_ERROR "corvx ${arguments} ${last}: standard output '${out}' does not match '${EXPECT_STDOUT}'")
  endif()
elseif(NOT out STREQUAL "")
  message(FATAL_ERROR "corvx ${arguments} ${last}: unexpected standard output '${out}'")
endif()
file(READ ${WORK_DIR}/good.xml kept)
if(NOT kept STREQUAL "<level><layer name='objects'><candy x='1' y='2'/></layer></level>\n" OR EXISTS ${WORK_DIR}/nothing.png)
  message(FATAL_ERROR "corvx ${arguments} ${last}: a file was written through a link")
endif()
