# The content generator's own tests: equal atlas pictures packed once with each frame keeping its own
# offset and pixels, and sheets packed without an empty band.
add_test(NAME ContentGenerator.Atlas
         COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/contentgen/atlas_test.py)
