# A copy of the real layer order over a tiny tree with five faults: core including game, core declaring
# a class only game defines, visual including SDL, a file in a folder the order does not know, and one
# mechanism family including another. The check must fail and name each; game declaring a core class,
# core declaring a class no folder defines yet and a family including a shared mechanism folder are
# allowed.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/docs ${WORK_DIR}/src/core ${WORK_DIR}/src/game ${WORK_DIR}/src/visual
     ${WORK_DIR}/src/host ${WORK_DIR}/src/stray ${WORK_DIR}/src/mechanisms/alpha
     ${WORK_DIR}/src/mechanisms/beta ${WORK_DIR}/src/mechanisms/transport)
file(COPY ${SOURCE_DIR}/docs/architecture.md DESTINATION ${WORK_DIR}/docs)
file(WRITE ${WORK_DIR}/src/core/Low.h
     "#pragma once\n#include <vector>\n#include \"game/High.h\"\nclass Low {};\nclass High;\nclass Rocket;\n")
file(WRITE ${WORK_DIR}/src/game/High.h
     "#pragma once\n#include \"core/Low.h\"\n#include <pugixml.hpp>\nclass High\n    : public Low {};\nclass Low;\n")
file(WRITE ${WORK_DIR}/src/visual/Window.cpp "// draws\n#include <SDL2/SDL.h>\n")
file(WRITE ${WORK_DIR}/src/host/Sdl.cpp "#include <SDL2/SDL.h>\n#include <unistd.h>\n")
file(WRITE ${WORK_DIR}/src/stray/Lost.cpp "int x;\n")
file(WRITE ${WORK_DIR}/src/mechanisms/transport/Carried.h "#pragma once\n")
file(WRITE ${WORK_DIR}/src/mechanisms/beta/Beta.h "#pragma once\n#include \"mechanisms/transport/Carried.h\"\n")
file(WRITE ${WORK_DIR}/src/mechanisms/alpha/Alpha.cpp
     "#include \"mechanisms/alpha/Alpha.h\"\n#include \"mechanisms/beta/Beta.h\"\n")
execute_process(COMMAND /usr/bin/python3 ${CHECKER} --root ${WORK_DIR}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
message("${output}")
if(NOT result EQUAL 1)
  message(FATAL_ERROR "the check passed a tree with planted faults (exit ${result})")
endif()
foreach(expected "src/core/Low.h:3: includes \"game/High.h\""
                 "src/core/Low.h:5: declares class High, which only game/ defines, above core/"
                 "src/visual/Window.cpp:2: includes the system header <SDL2/SDL.h>"
                 "src/stray/Lost.cpp: folder 'stray'"
                 "src/mechanisms/alpha/Alpha.cpp:2: includes \"mechanisms/beta/Beta.h\", but the family alpha/"
                 "5 fault(s) against the layer order")
  string(FIND "${output}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing from the report: ${expected}")
  endif()
endforeach()
foreach(allowed "src/game/High.h" "src/host/Sdl.cpp" "Rocket" "src/mechanisms/beta" "Alpha.cpp:1")
  string(FIND "${output}" "${allowed}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "reported an allowed include in ${allowed}")
  endif()
endforeach()
