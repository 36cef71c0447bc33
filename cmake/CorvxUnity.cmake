# Batches of sources compiled as one source each (CMake's unity build): a batch parses the shared
# headers once and emits the templates and inline functions they share once, instead of once per file.
# cmake/unity_groups.py picks the batches: sources of the same first folder, never two that define
# the same name at namespace scope (their helpers would clash or overload each other), and a source
# that defines a macro on its own. The batches are chosen again whenever a source changes.
# The sanitized build (CI) batches by default: it is the slow one to compile from scratch. The normal
# build keeps compiling file by file, so an edit recompiles one file and errors name their own file.
if(CORVX_SANITIZE)
  option(CORVX_UNITY "Compile the engine, platform and test sources in batches" ON)
else()
  option(CORVX_UNITY "Compile the engine, platform and test sources in batches" OFF)
endif()
set(CORVX_UNITY_BATCH 8 CACHE STRING "Most sources in one batch")

function(corvx_unity_batches target root)
  if(NOT CORVX_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "^${root}/")
  set(list_file ${CMAKE_BINARY_DIR}/unity/${target}.sources)
  string(REPLACE ";" "\n" text "${sources}")
  file(WRITE ${list_file} "${text}\n")
  execute_process(
    COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/cmake/unity_groups.py --root ${root}
            --batch ${CORVX_UNITY_BATCH} --prefix ${target} ${list_file}
    OUTPUT_VARIABLE assignments RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake/unity_groups.py failed for ${target}")
  endif()
  string(REPLACE "\n" ";" assignments "${assignments}")
  foreach(line ${assignments})
    string(REPLACE "\t" ";" fields "${line}")
    list(GET fields 0 path)
    list(GET fields 1 group)
    if(NOT group STREQUAL "-")
      set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${group})
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sources})
endfunction()
