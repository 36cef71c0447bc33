# The include check of the one-way layers and of mechanism families including each other: the source
# tree passes it, and a planted include against the order (a system header outside render/ and host/, a
# forward declaration of a higher folder's class, one family including another) makes it fail naming
# file and line.
add_test(NAME LayerCheck.SourceTreeFollowsTheLayerOrder
         COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/check_layers.py --root ${CMAKE_SOURCE_DIR})
add_test(NAME LayerCheck.PlantedIncludesAreReported
         COMMAND ${CMAKE_COMMAND} -DCHECKER=${CMAKE_SOURCE_DIR}/tools/check_layers.py
                 -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DWORK_DIR=${CMAKE_BINARY_DIR}/layer-check
                 -P ${CMAKE_CURRENT_LIST_DIR}/helpers/PlantedLayerFaults.cmake)
