# The version the build writes into the program: a development build carries its commit after a "+"
# (the update check then stays quiet), a release build (CORVX_RELEASE) the plain release number it checks.
add_test(NAME VersionInfo.ReleaseAndDevelopment
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DWORK=${CMAKE_BINARY_DIR}/test-scratch/version-info
                 -P ${CMAKE_CURRENT_LIST_DIR}/helpers/VersionInfoCheck.cmake)
