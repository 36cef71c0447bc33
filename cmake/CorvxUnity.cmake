# Batches of sources compiled as one source each (CMake's unity build): a batch parses the shared
# headers once and emits the templates and inline functions they share once, instead of once per file.
# cmake/unity_groups.py picks the batches: sources of the same first folder, never two that define
# the same name at namespace scope (their helpers would clash or overload each other), and a source
# that defines a macro, brings in a namespace of its own at file scope or names a helper inside a
# namespace like a name of the project's headers on its own. A source's batch
# follows from a hash of its path, so a new file moves few others. The batches are chosen again
# whenever a source changes; tests/scripts/UnityBatches.cmake builds a clashing pair through them.
# Every build batches by default: a clean build takes a fraction of the processor time. An edit
# recompiles its batch (up to CORVX_UNITY_BATCH files); -DCORVX_UNITY=OFF compiles file by file.
option(CORVX_UNITY "Compile the engine, platform and test sources in batches" ON)
set(CORVX_UNITY_BATCH 8 CACHE STRING "Most sources in one batch")
set(CORVX_UNITY_CHOOSER ${CMAKE_CURRENT_LIST_DIR}/unity_groups.py)
# The headers whose names a source's own helpers must not take (see unity_groups.py).
set(CORVX_UNITY_HEADERS ${CMAKE_SOURCE_DIR}/src CACHE PATH "Folder of the headers batched sources include")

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
    COMMAND /usr/bin/python3 ${CORVX_UNITY_CHOOSER} --root ${root} --headers ${CORVX_UNITY_HEADERS}
            --batch ${CORVX_UNITY_BATCH} --prefix ${target} ${list_file}
    OUTPUT_VARIABLE assignments RESULT_VARIABLE status ERROR_VARIABLE notes)
  if(notes)
    message(WARNING "${target}: ${notes}")
  endif()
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
