# The batched build (cmake/CorvxUnity.cmake, cmake/unity_groups.py): the chooser's cases on small
# folders (which pairs share a batch, which files are compiled alone, how few files a new one moves),
# and a small project built in batches from files that clash when batched together: an enumerator and
# a constant of the same name, two operators for the same operands, a `using namespace std` before a
# helper named like a standard function, a helper in the project's namespace named like a class of its
# headers. It must build, with the files that clash with nothing batched, while the enumerator and the
# constant in one batch by hand fail to compile.
add_test(NAME UnityBatches.Chooser
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/helpers/UnityGroupsTest.py ${CMAKE_SOURCE_DIR})
set_tests_properties(UnityBatches.Chooser PROPERTIES PASS_REGULAR_EXPRESSION "^ok\n$")
add_test(NAME UnityBatches.ClashingFilesBuild
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DWORK_DIR=${CMAKE_BINARY_DIR}/test-scratch/unity-clash
                 -DCXX=${CMAKE_CXX_COMPILER} -P ${CMAKE_CURRENT_LIST_DIR}/helpers/UnityClashBuild.cmake)
