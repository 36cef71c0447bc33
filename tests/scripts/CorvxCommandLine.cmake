# The corvx executable's command line, run for real: the headless run's summary line, every refusal
# with its message on standard error and exit code 1, and what a windowed start leaves in the logs
# folder (header, retention, console colours).
set(CORVX_SCRATCH ${CMAKE_BINARY_DIR}/test-scratch)

add_test(NAME CorvxCommandLine.HeadlessRunReachesTheMenu
         COMMAND corvx --headless WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(CorvxCommandLine.HeadlessRunReachesTheMenu PROPERTIES
  PASS_REGULAR_EXPRESSION "^\\[headless\\] ran 600 frames, active controller = menu\n$"
  ENVIRONMENT "${CORVX_TEST_ENV}")

# The system's OpenSSL configuration has no say in the score hash every start computes: one that asks
# only for a FIPS module that is not there left OpenSSL without SHA-256, and every start failed.
file(WRITE ${CORVX_SCRATCH}/openssl-missing-fips.cnf
     "openssl_conf = openssl_init\n[openssl_init]\nproviders = provider_sect\n[provider_sect]\n"
     "fips = fips_sect\n[fips_sect]\nactivate = 1\nmodule = ${CORVX_SCRATCH}/no-such-fips.so\n")
add_test(NAME CorvxCommandLine.HeadlessRunIgnoresTheSystemOpenSslConfiguration
         COMMAND corvx --headless WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(CorvxCommandLine.HeadlessRunIgnoresTheSystemOpenSslConfiguration PROPERTIES
  PASS_REGULAR_EXPRESSION "^\\[headless\\] ran 600 frames, active controller = menu\n$"
  ENVIRONMENT "${CORVX_TEST_ENV};OPENSSL_CONF=${CORVX_SCRATCH}/openssl-missing-fips.cnf")

# Options the entry does not know are left to their owners, never refused.
add_test(NAME CorvxCommandLine.UnknownOptionsAreLeftAlone
         COMMAND corvx --headless --no-such-option WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(CorvxCommandLine.UnknownOptionsAreLeftAlone PROPERTIES
  PASS_REGULAR_EXPRESSION "^\\[headless\\] ran 600 frames" ENVIRONMENT "${CORVX_TEST_ENV}")

# Every option's bad values, each refused before anything starts with its one line and exit code 1.
# name | arguments ("|" between them, @WORK@ the case's folder, @SEMI@ a semicolon) | the whole message on standard error
# A file name one byte longer than any Linux file system takes.
string(REPEAT "n" 252 corvx_long_name)
set(corvx_long_name "${corvx_long_name}.png")
set(corvx_refusals
  "MenuWithoutValue" "--headless|--menu" "--menu expects \"classic\" or \"vantrel\"."
  "MenuUnknownTheme" "--menu|blue|--level" "--menu expects \"classic\" or \"vantrel\"."
  "LevelWithoutPath" "--headless|--level" "--level requires a path to a level XML file."
  "LevelWithBlankPath" "--level|  |--headless" "--level requires a path to a level XML file."
  "LevelFileMissing" "--headless|missing.xml" "Level file not found: @WORK@/missing.xml"
  "LevelIsADevice" "--headless|--level|/dev/zero" "Level path /dev/zero is a device, not a level file."
  "LevelWithoutCandy" "--headless|--level|nocandy.xml" "Level file @WORK@/nocandy.xml has no candy to play."
  "LogLevelLoud" "--log-level|loud" "Unknown --log-level 'loud'. Expected trace, debug, info, warn or error."
  "LogLevelJoined" "--log-level=Loud" "Unknown --log-level 'Loud'. Expected trace, debug, info, warn or error."
  "RendererCase" "--renderer|Metal" "Unknown SDL renderer 'Metal'."
  "TapSemicolons" "--sdl-tap|10@SEMI@0.5@SEMI@0.5" "Could not read the tap '10@SEMI@0.5@SEMI@0.5'@SEMI@ expected FRAME:X,Y."
  "TapTwoParts" "--sdl-tap|10:0.5" "Could not read the tap '10:0.5'@SEMI@ expected FRAME:X,Y."
  "TapFrameOutOfRange" "--sdl-tap|99999999999:0.5,0.5" "Could not read the tap '99999999999:0.5,0.5'@SEMI@ expected FRAME:X,Y."
  "TapCoordinateOverflow" "--sdl-tap|10:1e999,0.5" "Could not read the tap '10:1e999,0.5'@SEMI@ expected FRAME:X,Y."
  "TapCoordinateNotANumber" "--sdl-tap|10:nan,0.5" "Could not read the tap '10:nan,0.5'@SEMI@ expected FRAME:X,Y."
  "TapsOverlap" "--sdl-tap|10:0.5,0.5|--sdl-tap|14:0.2,0.2" "The tap '14:0.2,0.2' begins before the tap '10:0.5,0.5' is released (frame 16)@SEMI@ scripted taps and swipes must not overlap."
  "LossNegative" "--sdl-lose-device|-1" "Could not read the loss frame '-1'."
  "LossOutOfRange" "--sdl-lose-device|4294967296" "Could not read the loss frame '4294967296'."
  "LossWord" "--sdl-lose-device|five" "Could not read the loss frame 'five'."
  "FramesWord" "--sdl-frames|abc" "Could not read the frame count 'abc'@SEMI@ expected a whole number from 1 to 2147483647."
  "FramesNegative" "--sdl-frames|-1" "Could not read the frame count '-1'@SEMI@ expected a whole number from 1 to 2147483647."
  "FramesZero" "--sdl-frames|0" "Could not read the frame count '0'@SEMI@ expected a whole number from 1 to 2147483647."
  "FramesHuge" "--sdl-frames|99999999999999999999" "Could not read the frame count '99999999999999999999'@SEMI@ expected a whole number from 1 to 2147483647."
  "FramesFraction" "--sdl-frames|2.5" "Could not read the frame count '2.5'@SEMI@ expected a whole number from 1 to 2147483647."
  "FramesWithoutValue" "--sdl-frames" "--sdl-frames needs a number of frames."
  "ScreenshotWithoutValue" "--sdl-frames|3|--sdl-screenshot" "--sdl-screenshot needs a path."
  "ScreenshotNoFolder" "--sdl-frames|3|--sdl-screenshot|@WORK@/missing/f.png" "Cannot write a screenshot to '@WORK@/missing/f.png': its folder @WORK@/missing does not exist."
  "ScreenshotIsAFolder" "--sdl-frames|3|--sdl-screenshot|@WORK@" "Cannot write a screenshot to '@WORK@': it is a folder."
  "ScreenshotIsADevice" "--sdl-frames|3|--sdl-screenshot|/dev/null" "Cannot write a screenshot to '/dev/null': it is not a regular file."
  "ShotNoFolder" "--sdl-shot|700:@WORK@/missing/a.png" "Cannot write a screenshot to '@WORK@/missing/a.png': its folder @WORK@/missing does not exist."
  "ShotFrameZero" "--sdl-shot|0:a.png" "Could not read the screenshot '0:a.png'@SEMI@ expected FRAME:PATH."
  "ShotWithoutPath" "--sdl-shot|40:" "Could not read the screenshot '40:'@SEMI@ expected FRAME:PATH."
  "TapFarOutside" "--sdl-tap|10:1e300,0.5" "Could not read the tap '10:1e300,0.5'@SEMI@ expected FRAME:X,Y."
  "SwipeThreeNumbers" "--sdl-swipe|20:0.5,0.1,0.1" "Could not read the swipe '20:0.5,0.1,0.1'@SEMI@ expected FRAME:X1,Y1,X2,Y2."
  "SwipeFrameOutOfRange" "--sdl-swipe|2147483640:0,0,1,1" "Could not read the swipe '2147483640:0,0,1,1'@SEMI@ expected FRAME:X1,Y1,X2,Y2."
  "WheelTwoNumbers" "--sdl-wheel|10:0.5,0.5" "Could not read the wheel turn '10:0.5,0.5'@SEMI@ expected FRAME:X,Y,NOTCHES."
  "WheelNotchesHuge" "--sdl-wheel|10:0.5,0.5,1e300" "Could not read the wheel turn '10:0.5,0.5,1e300'@SEMI@ expected FRAME:X,Y,NOTCHES."
  "KeyWithoutName" "--sdl-key|10" "Could not read the key press '10'@SEMI@ expected FRAME:KEY with a key name such as Escape, Space or Return."
  "KeyUnknown" "--sdl-key|10:NoSuchKey" "Could not read the key press '10:NoSuchKey'@SEMI@ expected FRAME:KEY with a key name such as Escape, Space or Return."
  "ResizeHuge" "--sdl-resize|10:100000x100000" "Could not read the window size '10:100000x100000'@SEMI@ expected FRAME:WIDTHxHEIGHT, each side from 1 to 4096."
  "ResizeZero" "--sdl-resize|10:0x600" "Could not read the window size '10:0x600'@SEMI@ expected FRAME:WIDTHxHEIGHT, each side from 1 to 4096."
  "ResizeOneSide" "--sdl-resize|10:800" "Could not read the window size '10:800'@SEMI@ expected FRAME:WIDTHxHEIGHT, each side from 1 to 4096."
  "FixedStepWithoutFrames" "--sdl-fixed-step" "--sdl-fixed-step needs --sdl-frames: without a last frame the game would run unpaced for ever."
  "UpdateUrlNotLoopbackHttp" "--sdl-update-url|https://127.0.0.1:8/x" "Could not use the update address 'https://127.0.0.1:8/x'@SEMI@ expected http://127.0.0.1:PORT/PATH."
  "RendererUnknown" "--renderer|directx" "Unknown SDL renderer 'directx'."
  # Kinds of other systems are named, never tried.
  "RendererVulkan" "--renderer|vulkan" "The Vulkan renderer is not available on Linux@SEMI@ use --renderer auto, opengl or software."
  "RendererMetal" "--renderer|metal|--sdl-frames|3" "The Metal renderer is not available on Linux@SEMI@ use --renderer auto, opengl or software."
  "RendererAngle" "--sdl-frames|3|--renderer|angle" "The ANGLE renderer is not available on Linux@SEMI@ use --renderer auto, opengl or software."
  # A picture the file system refuses is found by making the file before the window opens.
  "ScreenshotNameTooLong" "--sdl-frames|3|--sdl-screenshot|@WORK@/${corvx_long_name}" "Cannot write a screenshot to '@WORK@/${corvx_long_name}': the name is too long for the file system."
  "ScreenshotInProc" "--sdl-frames|3|--sdl-screenshot|/proc/x.png" "Cannot write a screenshot to '/proc/x.png': its folder /proc cannot be written."
  "ScreenshotInSys" "--sdl-frames|3|--sdl-screenshot|/sys/x.png" "Cannot write a screenshot to '/sys/x.png': its folder /sys cannot be written."
  "ShotNameTooLong" "--sdl-shot|5:@WORK@/${corvx_long_name}" "Cannot write a screenshot to '@WORK@/${corvx_long_name}': the name is too long for the file system."
  "ShotInProc" "--sdl-shot|5:/proc/x.png" "Cannot write a screenshot to '/proc/x.png': its folder /proc cannot be written."
  "ShotInSys" "--sdl-shot|5:/sys/x.png" "Cannot write a screenshot to '/sys/x.png': its folder /sys cannot be written."
  # An option is never another option's value.
  "ScreenshotTakesAnOption" "--sdl-screenshot|--sdl-frames|5" "--sdl-screenshot needs a value, but the next argument is the option '--sdl-frames'."
  "VersionTakesAnOption" "--sdl-version|--sdl-frames|5" "--sdl-version needs a value, but the next argument is the option '--sdl-frames'."
  "FramesTakeAnOption" "--sdl-frames|--sdl-fixed-step" "--sdl-frames needs a value, but the next argument is the option '--sdl-fixed-step'."
  "LevelTakesAnOption" "--headless|--level|--menu|classic" "--level needs a value, but the next argument is the option '--menu'."
  "MenuTakesAnOption" "--menu|--headless" "--menu needs a value, but the next argument is the option '--headless'."
  "LogLevelTakesAnOption" "--log-level|--sdl-frames|3" "--log-level needs a value, but the next argument is the option '--sdl-frames'."
  "TapTakesAnOption" "--sdl-frames|9|--sdl-tap|--sdl-tap|5:0.5,0.5" "--sdl-tap needs a value, but the next argument is the option '--sdl-tap'."
  "UpdateUrlTakesAnOption" "--sdl-update-url|--headless" "--sdl-update-url needs a value, but the next argument is the option '--headless'."
  "DragTakesAnOption" "--sdl-frames|9|--sdl-drag|--sdl-frames" "--sdl-drag needs a value, but the next argument is the option '--sdl-frames'."
  # "--option=value" is read as "--option value" by every option that takes a value.
  "FramesJoinedWord" "--sdl-frames=abc" "Could not read the frame count 'abc'@SEMI@ expected a whole number from 1 to 2147483647."
  "FramesJoinedEmpty" "--sdl-frames=" "Could not read the frame count ''@SEMI@ expected a whole number from 1 to 2147483647."
  "LevelJoinedMissing" "--level=/no/such.xml" "Level file not found: /no/such.xml"
  "LevelJoinedEmpty" "--headless|--level=" "--level requires a path to a level XML file."
  "LevelJoinedTakesAnOption" "--level=--headless" "--level needs a value, but the next argument is the option '--headless'."
  "MenuJoined" "--headless|--menu=blue" "--menu expects \"classic\" or \"vantrel\"."
  "RendererJoined" "--renderer=directx" "Unknown SDL renderer 'directx'."
  "TapJoined" "--sdl-tap=10:0.5" "Could not read the tap '10:0.5'@SEMI@ expected FRAME:X,Y."
  "ScreenshotJoinedNoFolder" "--sdl-frames=3|--sdl-screenshot=@WORK@/missing/f.png" "Cannot write a screenshot to '@WORK@/missing/f.png': its folder @WORK@/missing does not exist."
  "VersionJoinedEmpty" "--sdl-version=" "Could not use the version ''@SEMI@ expected a version such as 1.4.0."
  "UpdateUrlJoined" "--sdl-update-url=https://example.org/" "Could not use the update address 'https://example.org/'@SEMI@ expected http://127.0.0.1:PORT/PATH."
  # An option that takes one value takes it once: the other value would be dropped without a word.
  "FramesTwice" "--sdl-frames|5|--sdl-frames|abc" "--sdl-frames is given 2 times ('5' and 'abc'), but takes one value."
  "LevelTwice" "--level|good.xml|--level|/no/such.xml" "--level is given 2 times ('good.xml' and '/no/such.xml'), but takes one value."
  "LevelTwiceHeadless" "--headless|--level=good.xml|--level|/no/such.xml" "--level is given 2 times ('good.xml' and '/no/such.xml'), but takes one value."
  "RendererThrice" "--renderer|software|--renderer=gl|--renderer|auto" "--renderer is given 3 times ('software', 'gl' and 'auto'), but takes one value."
  # An option written last without its value.
  "RendererLast" "--sdl-frames|5|--renderer" "--renderer needs a value, but it is the last argument."
  "LogLevelLast" "--headless|--log-level" "--log-level needs a value, but it is the last argument."
  "TapLast" "--sdl-frames|9|--sdl-tap" "--sdl-tap needs a value, but it is the last argument."
  "UpdateUrlLast" "--sdl-update-url" "--sdl-update-url needs a value, but it is the last argument."
  # A headless run checks every value a windowed one checks.
  "HeadlessLogLevelUnknown" "--headless|--log-level|bogus" "Unknown --log-level 'bogus'. Expected trace, debug, info, warn or error."
  "HeadlessFramesWord" "--headless|--sdl-frames|abc" "Could not read the frame count 'abc'@SEMI@ expected a whole number from 1 to 2147483647."
  "HeadlessRendererUnknown" "--renderer|directx|--headless" "Unknown SDL renderer 'directx'."
  # No socket has a port beyond 65535 or of 0.
  "UpdateUrlPortTooLarge" "--sdl-update-url|http://127.0.0.1:99999/" "Could not use the update address 'http://127.0.0.1:99999/'@SEMI@ expected http://127.0.0.1:PORT/PATH."
  "UpdateUrlPortZero" "--headless|--sdl-update-url=http://127.0.0.1:0/x" "Could not use the update address 'http://127.0.0.1:0/x'@SEMI@ expected http://127.0.0.1:PORT/PATH."
  # A switch given a value would be an unknown argument that leaves the switch off.
  "HeadlessWithAValue" "--headless=yes" "--headless takes no value, but was given one in '--headless=yes'."
  "FixedStepWithAValue" "--sdl-frames|3|--sdl-fixed-step=1" "--sdl-fixed-step takes no value, but was given one in '--sdl-fixed-step=1'."
  # A picture is never written through a link (the file it points at would be overwritten).
  "ScreenshotIsALink" "--sdl-frames|3|--sdl-screenshot|@WORK@/link.png" "Cannot write a screenshot to '@WORK@/link.png': it is a link."
  "ScreenshotIsADanglingLink" "--sdl-frames|3|--sdl-screenshot|@WORK@/dangling.png" "Cannot write a screenshot to '@WORK@/dangling.png': it is a link."
  "ShotIsALink" "--sdl-shot|5:@WORK@/link.png" "Cannot write a screenshot to '@WORK@/link.png': it is a link."
  # A picture after the last frame would never be taken.
  "ShotAfterTheLastFrame" "--sdl-frames|300|--sdl-shot|700:@WORK@/late.png" "The screenshot '700:@WORK@/late.png' comes after the last frame (--sdl-frames 300) and would never be taken."
  "ShotJoinedAfterTheLastFrame" "--sdl-shot=4:@WORK@/late.png|--sdl-frames=3" "The screenshot '4:@WORK@/late.png' comes after the last frame (--sdl-frames 3) and would never be taken.")
list(LENGTH corvx_refusals corvx_refusal_items)
math(EXPR corvx_last_refusal "${corvx_refusal_items} - 1")
foreach(at RANGE 0 ${corvx_last_refusal} 3)
  math(EXPR args_at "${at} + 1")
  math(EXPR message_at "${at} + 2")
  list(GET corvx_refusals ${at} name)
  list(GET corvx_refusals ${args_at} args)
  list(GET corvx_refusals ${message_at} message)
  add_test(NAME CorvxCommandLine.Refuses.${name}
           COMMAND ${CMAKE_COMMAND} -DCORVX=$<TARGET_FILE:corvx> "-DARGS=${args}" "-DMESSAGE=${message}"
                   -DWORK_DIR=${CORVX_SCRATCH}/refusal-${name}
                   -P ${CMAKE_CURRENT_LIST_DIR}/helpers/ExpectRefusal.cmake)
  set_tests_properties(CorvxCommandLine.Refuses.${name} PROPERTIES ENVIRONMENT "${CORVX_TEST_ENV}")
endforeach()

# What the refusals above must not refuse, run for real from a private folder (tests/scripts/helpers/
# CommandLineRun.py; windowed runs on SDL's offscreen video and the game's own drawing): the joined form of
# each kind of option and shots up to the last frame.
# name | arguments ("|" between them) | exit code | standard output (a Python regular expression) | the
# whole of standard error | files written ("|" between them). @WORK@ is the case's folder, @SEMI@ a
# semicolon.
set(corvx_quiet_summary "^\\[sdl\\] presented 3 frames@SEMI@ active controller = startup\\n$")
set(corvx_accepted
  "FramesJoined" "--sdl-frames=3|--renderer=software" 0
    "\\[Information\\] Sdl\\.Host Renderer Software.*\\[sdl\\] presented 3 frames@SEMI@ active controller = startup\\n$" "" ""
  "LogLevelJoined" "--sdl-frames=3|--renderer=software|--log-level=warn" 0 "${corvx_quiet_summary}" "" ""
  "ScreenshotJoined" "--log-level=warn|--renderer=software|--sdl-frames=3|--sdl-screenshot=@WORK@/last.png" 0
    "${corvx_quiet_summary}" "" "@WORK@/last.png"
  "ShotsJoinedAndApartUpToTheLastFrame"
    "--log-level|warn|--renderer|software|--sdl-frames=3|--sdl-shot=1:@WORK@/first.png|--sdl-shot|3:@WORK@/third.png" 0
    "${corvx_quiet_summary}" "" "@WORK@/first.png|@WORK@/third.png"
  "LevelJoined" "--headless|--level=@WORK@/level.xml" 0
    "^corvx-playtest 1 ${PROJECT_VERSION}[^\\n]*\\n\\[headless\\] ran 600 frames, active controller = game\\n$" "" ""
  "MenuJoined" "--menu=VANTREL|--headless" 0 "^\\[headless\\] ran 600 frames, active controller = menu\\n$" "" ""
  # The options documented as repeatable stay so, in a headless run too.
  "RepeatableOptionsRepeated"
    "--headless|--sdl-tap|5:0.1,0.1|--sdl-tap=20:0.2,0.2|--sdl-lose-device|3|--sdl-lose-device|9|--sdl-key|4:Escape|--sdl-key|8:Space" 0
    "^\\[headless\\] ran 600 frames, active controller = menu\\n$" "" "")
list(LENGTH corvx_accepted corvx_accepted_items)
math(EXPR corvx_last_accepted "${corvx_accepted_items} - 1")
foreach(at RANGE 0 ${corvx_last_accepted} 6)
  foreach(offset RANGE 0 5)
    math(EXPR field_at "${at} + ${offset}")
    list(GET corvx_accepted ${field_at} field${offset})
  endforeach()
  add_test(NAME CorvxCommandLine.Accepts.${field0}
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/helpers/CommandLineRun.py $<TARGET_FILE:corvx>
                   ${CMAKE_BINARY_DIR}/content ${CORVX_SCRATCH}/accepted-${field0} ${field2} "${field3}"
                   "${field4}" "${field5}" "${field1}")
  set_tests_properties(CorvxCommandLine.Accepts.${field0} PROPERTIES ENVIRONMENT "${CORVX_TEST_ENV}"
                       PASS_REGULAR_EXPRESSION "^ok\n$")
endforeach()

# A playtest level the level build refuses (sixteen candies, each on five ropes of the longest kind, ask
# more work than a level may) is refused before it plays, in a window as headless: the build's one line on
# standard error and exit code 1, no summary line, no frame of an empty level.
set(corvx_heavy_objects "")
foreach(c RANGE 15)
  string(APPEND corvx_heavy_objects "<candy x='${c}0' y='200' candyNumber='c${c}'/>")
  foreach(r RANGE 4)
    string(APPEND corvx_heavy_objects "<grab x='${c}0' y='${r}0' length='20000' radius='-1' candyNumber='c${c}'/>")
  endforeach()
endforeach()
file(WRITE ${CORVX_SCRATCH}/refused-level.xml
  "<level><layer name='settings'><map width='800' height='480'/></layer><layer name='objects'>"
  "${corvx_heavy_objects}<target x='400' y='400'/></layer></level>\n")
set(corvx_refused_line "[^\\n]*\\[Error\\] Game\\.Scene Level [^\\n]*/refused-level\\.xml: element grab at \\(0, 0\\) takes the level past the work [^\\n]*@SEMI@ the level is refused\\n")
foreach(mode headless windowed)
  if(mode STREQUAL "headless")
    set(corvx_mode_args "--headless")
  else()
    set(corvx_mode_args "--renderer|software|--sdl-frames|600")
  endif()
  add_test(NAME CorvxCommandLine.RefusedLevelEndsTheRunBeforeItPlays.${mode}
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/helpers/CommandLineRun.py $<TARGET_FILE:corvx>
                   ${CMAKE_BINARY_DIR}/content ${CORVX_SCRATCH}/refused-level-${mode} 1
                   "^corvx-playtest 1 [^\\n]*\\n(?!.*(\\[sdl\\] presented|\\[headless\\] ran))" "${corvx_refused_line}" ""
                   "${corvx_mode_args}|--level|${CORVX_SCRATCH}/refused-level.xml")
  set_tests_properties(CorvxCommandLine.RefusedLevelEndsTheRunBeforeItPlays.${mode} PROPERTIES
                       ENVIRONMENT "${CORVX_TEST_ENV};STDERR_PATTERN=1" PASS_REGULAR_EXPRESSION "^ok\n$")
endforeach()
set_tests_properties(CorvxCommandLine.RefusedLevelEndsTheRunBeforeItPlays.windowed PROPERTIES
                     ENVIRONMENT "${CORVX_TEST_ENV};STDERR_PATTERN=1;EXPECT_LOG=the level is refused")

# A content picture the game cannot use (not a PNG, or a size no texture has) ends a windowed run with
# one line on standard error, not two: the log file has it too, the console does not repeat it.
# kind | the broken file's size ("" for bytes that are no PNG) | what the message says of it
set(corvx_refused_pictures
  "NotAPicture" "" "images/menu_buttons.png is not a PNG image"
  "TooLarge" "100000" "images/menu_buttons.png claims 100000x100000 pixels@SEMI@ the largest picture this game can use is 8192x8192")
foreach(at RANGE 0 5 3)
  math(EXPR size_at "${at} + 1")
  math(EXPR reason_at "${at} + 2")
  list(GET corvx_refused_pictures ${at} kind)
  list(GET corvx_refused_pictures ${size_at} size)
  list(GET corvx_refused_pictures ${reason_at} reason)
  add_test(NAME CorvxCommandLine.RefusedPictureIsSaidOnce.${kind}
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/helpers/CommandLineRun.py $<TARGET_FILE:corvx>
                   ${CMAKE_BINARY_DIR}/content ${CORVX_SCRATCH}/refused-picture-${kind} 66 ""
                   "The game's content cannot be used: ${reason} Content folder: @WORK@/content\n" ""
                   "--renderer|software|--sdl-fixed-step|--sdl-frames|400")
  set_tests_properties(CorvxCommandLine.RefusedPictureIsSaidOnce.${kind} PROPERTIES
                       ENVIRONMENT "${CORVX_TEST_ENV};BREAK=images/menu_buttons.png;BREAK_SIZE=${size};EXPECT_LOG=[Error] Sdl.Host The game's content cannot be used: ${reason}"
                       PASS_REGULAR_EXPRESSION "^ok\n$")
endforeach()

# Not XML: the reader's own description follows the fixed start of the message.
add_test(NAME CorvxCommandLine.Refuses.LevelNotXml
         COMMAND ${CMAKE_COMMAND} -DCORVX=$<TARGET_FILE:corvx> "-DARGS=--headless|notxml.xml"
                 "-DMESSAGE=Could not read level file @WORK@/notxml.xml: " -DMESSAGE_PREFIX=ON
                 -DWORK_DIR=${CORVX_SCRATCH}/refusal-LevelNotXml
                 -P ${CMAKE_CURRENT_LIST_DIR}/helpers/ExpectRefusal.cmake)
set_tests_properties(CorvxCommandLine.Refuses.LevelNotXml PROPERTIES ENVIRONMENT "${CORVX_TEST_ENV}")

# In a playtest the handshake line is written before a later refusal ends the run.
add_test(NAME CorvxCommandLine.Refuses.LogLevelAfterHandshake
         COMMAND ${CMAKE_COMMAND} -DCORVX=$<TARGET_FILE:corvx> "-DARGS=good.xml|--log-level|loud"
                 "-DMESSAGE=Unknown --log-level 'loud'. Expected trace, debug, info, warn or error."
                 "-DEXPECT_STDOUT=^corvx-playtest 1 ${PROJECT_VERSION}[^\n]*\n$" -DMESSAGE_PREFIX=OFF
                 -DWORK_DIR=${CORVX_SCRATCH}/refusal-LogLevelAfterHandshake
                 -P ${CMAKE_CURRENT_LIST_DIR}/helpers/ExpectRefusal.cmake)
set_tests_properties(CorvxCommandLine.Refuses.LogLevelAfterHandshake PROPERTIES ENVIRONMENT "${CORVX_TEST_ENV}")

foreach(mode header retention nocolor probe)
  add_test(NAME CorvxCommandLine.WindowedStart.${mode}
           COMMAND ${CMAKE_COMMAND} -DCORVX=$<TARGET_FILE:corvx> -DMODE=${mode}
                   -DWORK_DIR=${CORVX_SCRATCH}/windowed-${mode}
                   -P ${CMAKE_CURRENT_LIST_DIR}/helpers/WindowedStart.cmake)
  set_tests_properties(CorvxCommandLine.WindowedStart.${mode} PROPERTIES ENVIRONMENT "${CORVX_TEST_ENV}")
endforeach()

# The OpenGL probe answers 0 or 1 with or without a display; it never ends as a crash.
add_test(NAME CorvxCommandLine.OpenGlProbeReturnsItsStatus
         COMMAND ${CMAKE_COMMAND} -DCORVX=$<TARGET_FILE:corvx>
                 -P ${CMAKE_CURRENT_LIST_DIR}/helpers/ProbeStatus.cmake)
# SDL_Quit unloads the GL driver, so what the driver keeps until exit shows up in a sanitized build as
# leaks of an unknown module that no suppression can name; the probe's own code allocates nothing.
set(corvx_probe_env ${CORVX_TEST_ENV})
list(FILTER corvx_probe_env EXCLUDE REGEX "^ASAN_OPTIONS=")
list(APPEND corvx_probe_env "ASAN_OPTIONS=detect_leaks=0:${CORVX_ASAN_COMMON}")
set_tests_properties(CorvxCommandLine.OpenGlProbeReturnsItsStatus PROPERTIES ENVIRONMENT "${corvx_probe_env}")

# A headless playtest: the handshake line comes first, then the headless line; a level that reaches the
# game screen ends with exit code 0.
add_test(NAME CorvxCommandLine.HeadlessPlaytestAnnouncesItselfFirst
         COMMAND corvx --headless ${CMAKE_BINARY_DIR}/content/maps/1_1.xml WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(CorvxCommandLine.HeadlessPlaytestAnnouncesItselfFirst PROPERTIES
  PASS_REGULAR_EXPRESSION "^corvx-playtest 1 ${PROJECT_VERSION}[^\n]*\n\\[headless\\] ran 600 frames, active controller = game\n$"
  ENVIRONMENT "${CORVX_TEST_ENV}")

# A level path relative to the build folder that names no file there is looked for in the content folder.
add_test(NAME CorvxCommandLine.HeadlessPlaytestFindsARelativeLevelInTheContent
         COMMAND corvx --headless --level maps/1_1.xml WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(CorvxCommandLine.HeadlessPlaytestFindsARelativeLevelInTheContent PROPERTIES
  PASS_REGULAR_EXPRESSION "^corvx-playtest 1 ${PROJECT_VERSION}[^\n]*\n\\[headless\\] ran 600 frames, active controller = game\n$"
  ENVIRONMENT "${CORVX_TEST_ENV}")

# The automatic start's probe child runs the program as the probe test above does: the same leak setting.
set_tests_properties(CorvxCommandLine.WindowedStart.probe PROPERTIES ENVIRONMENT "${corvx_probe_env}")

# A headless playtest shows the level's repairs: the log's own warning lines on standard error, while
# standard output keeps the handshake and the headless line.
add_test(NAME CorvxCommandLine.HeadlessPlaytestShowsTheLevelsWarnings
         COMMAND ${CMAKE_COMMAND} -DCORVX=$<TARGET_FILE:corvx> -DWORK_DIR=${CORVX_SCRATCH}/playtest-warnings
                 -DVERSION=${PROJECT_VERSION} -P ${CMAKE_CURRENT_LIST_DIR}/helpers/HeadlessPlaytestWarnings.cmake)
set_tests_properties(CorvxCommandLine.HeadlessPlaytestShowsTheLevelsWarnings PROPERTIES ENVIRONMENT "${CORVX_TEST_ENV}")

# A display that is set but cannot be opened is named as such.
add_test(NAME CorvxCommandLine.AnUnopenedDisplayIsNamed
         COMMAND ${CMAKE_COMMAND} -DCORVX=$<TARGET_FILE:corvx> -DWORK_DIR=${CORVX_SCRATCH}/unopened-display
                 -P ${CMAKE_CURRENT_LIST_DIR}/helpers/UnopenedDisplay.cmake)
set_tests_properties(CorvxCommandLine.AnUnopenedDisplayIsNamed PROPERTIES ENVIRONMENT "${CORVX_TEST_ENV}")

# Every kind of start clears what a killed save left in the save folder, headless and playtest too.
foreach(mode headless playtest)
  add_test(NAME CorvxCommandLine.StartClearsLeftovers.${mode}
           COMMAND ${CMAKE_COMMAND} -DCORVX=$<TARGET_FILE:corvx> -DMODE=${mode}
                   -DWORK_DIR=${CORVX_SCRATCH}/leftovers-${mode}
                   -P ${CMAKE_CURRENT_LIST_DIR}/helpers/StartClearsLeftovers.cmake)
  set_tests_properties(CorvxCommandLine.StartClearsLeftovers.${mode} PROPERTIES ENVIRONMENT "${CORVX_TEST_ENV}")
endforeach()

# Hand-edited or planted save files: a headless run says on standard error what it clamps, drops or sets
# aside, naming the key and the file; a crash report that is a link or of 1 GB is removed with one line.
foreach(mode headless report)
  add_test(NAME CorvxCommandLine.SaveFilesSaid.${mode}
           COMMAND ${CMAKE_COMMAND} -DCORVX=$<TARGET_FILE:corvx> -DMODE=${mode}
                   -DWORK_DIR=${CORVX_SCRATCH}/save-files-${mode}
                   -P ${CMAKE_CURRENT_LIST_DIR}/helpers/SaveFilesSaid.cmake)
  set_tests_properties(CorvxCommandLine.SaveFilesSaid.${mode} PROPERTIES ENVIRONMENT "${CORVX_TEST_ENV}")
endforeach()

# A full disk under the windowed run, in a private mount namespace (skipped where the system has none):
# a picture refused up front or failing at its frame, each with one line and exit code 1, and a save folder
# that fills up while a level is won.
foreach(mode picture save moved)
  add_test(NAME CorvxCommandLine.FullDisk.${mode}
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/helpers/FullDiskRun.py $<TARGET_FILE:corvx>
                   ${CMAKE_BINARY_DIR}/content ${CORVX_SCRATCH}/full-disk-${mode} ${mode})
  set_tests_properties(CorvxCommandLine.FullDisk.${mode} PROPERTIES ENVIRONMENT "${corvx_probe_env}"
                       SKIP_RETURN_CODE 77 TIMEOUT 900 PASS_REGULAR_EXPRESSION "^ok\n$")
endforeach()
