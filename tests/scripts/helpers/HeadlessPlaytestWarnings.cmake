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
# Nothing the loading leaves out or repairs goes without a line naming the file and the element, each said
# once: case | the objects after a playable candy, rope and monster (@OPEN@ and @CLOSE@ seventy levels of
# nesting, @NONE@ nothing, a layer break closes the objects layer) | the one line expected on standard error (a regular
# expression of its message after "Level <the file>: ").
string(REPEAT "<g>" 70 open)
string(REPEAT "</g>" 70 close)
set(dropped_cases
  "UnknownElement" "<dragon x='5' y='5'/>" "\\[Warning\\] Game\\.Scene Level [^\n]*/UnknownElement\\.xml: element dragon at \\(5, 5\\) is no element the game knows@SEMI@ it is ignored"
  "UnknownLayer" "</layer><layer name='weird'><star x='200' y='200'/>" "\\[Warning\\] Game\\.Scene Level [^\n]*/UnknownLayer\\.xml: element layer at \\(0, 0\\) is a layer named 'weird', which the game does not know"
  "NoX" "<star y='200'/>" "\\[Warning\\] Content\\.Levels Level [^\n]*/NoX\\.xml: element star at \\(0, 200\\) has no x@SEMI@ 0 is used"
  "NoY" "<star x='300'/>" "\\[Warning\\] Content\\.Levels Level [^\n]*/NoY\\.xml: element star at \\(300, 0\\) has no y@SEMI@ 0 is used"
  "BadColour" "<tutorialText locale='en' text='TUT_BUBBLE_POP' x='400' y='90' width='300' color='#ZZZZZZ'/>" "\\[Error\\] Content\\.Packs [^\n]*/BadColour\\.xml: invalid tutorial color=\"#ZZZZZZ\"\n  in <tutorialText [^\n]*/>"
  "UnmatchedBulb" "<lightBulb x='200' y='200' bulbNumber='1'/><grab x='200' y='100' length='30' radius='-1' bindBulb='true' bulbNumber='99'/>" "\\[Warning\\] Game\\.Scene Level [^\n]*/UnmatchedBulb\\.xml: element grab at \\(200, 100\\) has bulbNumber '99', which matches no body of its kind"
  "TooManyCandies" "<candy x='1' y='1'/><candy x='2' y='1'/><candy x='3' y='1'/><candy x='4' y='1'/><candy x='5' y='1'/><candy x='6' y='1'/><candy x='7' y='1'/><candy x='8' y='1'/><candy x='9' y='1'/><candy x='10' y='1'/><candy x='11' y='1'/><candy x='12' y='1'/><candy x='13' y='1'/><candy x='14' y='1'/><candy x='15' y='1'/><candy x='16' y='1'/><candy x='17' y='1'/>" "\\[Error\\] Game\\.Scene Level [^\n]*/TooManyCandies\\.xml: element candy at \\(16, 1\\) is beyond the 16 candies a level may hold"
  "TooManyRopes" "<grab x='10' y='20' length='30' radius='-1'/><grab x='20' y='20' length='30' radius='-1'/><grab x='30' y='20' length='30' radius='-1'/><grab x='40' y='20' length='30' radius='-1'/><grab x='50' y='20' length='30' radius='-1'/>" "\\[Error\\] Game\\.Scene Level [^\n]*/TooManyRopes\\.xml: element grab at \\(50, 20\\) is beyond the 128 ropes a level may hold, or the 5 one candy may hold"
  "NestedTooDeep" "@OPEN@<star x='1' y='1'/>@CLOSE@" "\\[Error\\] Content\\.Levels Level [^\n]*/NestedTooDeep\\.xml nests elements deeper than 64 levels@SEMI@ the elements below are ignored\n[^\n]*\\[Warning\\] Game\\.Scene Level [^\n]*/NestedTooDeep\\.xml: element g at \\(0, 0\\) is no element the game knows"
  "WaterTooFast" "@NONE@" "\\[Warning\\] Content\\.Levels Level [^\n]*/WaterTooFast\\.xml: element gameDesign at \\(0, 0\\) has waterSpeed '3\\.4e38', outside -13333\\.333 to 13333\\.333@SEMI@ 13333\\.333 is used"
  "WaterTooFastDown" "@NONE@" "\\[Warning\\] Content\\.Levels Level [^\n]*/WaterTooFastDown\\.xml: element gameDesign at \\(0, 0\\) has waterSpeed '-3\\.4e38', outside [^\n]*@SEMI@ -13333\\.333 is used"
  "WaterFarTooFast" "@NONE@" "\\[Warning\\] Content\\.Levels Level [^\n]*/WaterFarTooFast\\.xml: element gameDesign at \\(0, 0\\) has waterSpeed '1e38', outside [^\n]*@SEMI@ 13333\\.333 is used")
set(water_WaterTooFast "3.4e38")
set(water_WaterTooFastDown "-3.4e38")
set(water_WaterFarTooFast "1e38")
list(LENGTH dropped_cases items)
math(EXPR last "${items} - 1")
foreach(at RANGE 0 ${last} 3)
  math(EXPR objects_at "${at} + 1")
  math(EXPR line_at "${at} + 2")
  list(GET dropped_cases ${at} name)
  list(GET dropped_cases ${objects_at} objects)
  list(GET dropped_cases ${line_at} line)
  string(REPLACE "@OPEN@" "${open}" objects "${objects}")
  string(REPLACE "@CLOSE@" "${close}" objects "${objects}")
  string(REPLACE "@NONE@" "" objects "${objects}")
  string(REPLACE "@SEMI@" ";" line "${line}")
  set(design "")
  if(DEFINED water_${name})
    set(design "<gameDesign water='100' waterSpeed='${water_${name}}'/>")
  endif()
  file(WRITE ${WORK_DIR}/${name}.xml
    "<level><layer name='settings'><map width='800' height='480'/>${design}</layer><layer name='objects'>"
    "<candy x='100' y='100'/><grab x='100' y='50' length='50' radius='-1'/><target x='400' y='400'/>"
    "${objects}</layer></level>\n")
  execute_process(COMMAND ${CORVX} --headless --level ${WORK_DIR}/${name}.xml WORKING_DIRECTORY ${WORK_DIR}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0 OR NOT out MATCHES "\\[headless\\] ran 600 frames, active controller = game\n$")
    message(FATAL_ERROR "${name}: exit code ${code}, standard output '${out}' / '${err}'")
  endif()
  if(NOT err MATCHES "^[^\n]*${line}[^\n]*\n$")
    message(FATAL_ERROR "${name}: standard error '${err}' is not the one line '${line}'")
  endif()
endforeach()
