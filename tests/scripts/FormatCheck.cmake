# The formatting check: the source tree follows .clang-format, and a planted badly formatted file is
# reported by name.
add_test(NAME FormatCheck.SourceTreeIsFormatted
         COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/check_format.py --root ${CMAKE_SOURCE_DIR})
add_test(NAME FormatCheck.PlantedFileIsReported
         COMMAND ${CMAKE_COMMAND} -DCHECKER=${CMAKE_SOURCE_DIR}/tools/check_format.py
                 -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DWORK_DIR=${CMAKE_BINARY_DIR}/format-check
                 -P ${CMAKE_CURRENT_LIST_DIR}/helpers/PlantedFormatFault.cmake)
