# The content generator's own tests: equal atlas pictures packed once with each frame keeping its own
# offset and pixels, and sheets packed without an empty band.
add_test(NAME ContentGenerator.Atlas
         COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/contentgen/atlas_test.py)

# The content check's hold on the box covers: the generator's doors pass; a door recoloured from another
# pack's, a motif whose mechanism the pack's levels lack, a card of another scene, and a card, a motif or a
# mark that stands on its head on the other (turned) door are reported.
add_test(NAME ContentGenerator.Covers
         COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/contentgen/covers_test.py)

# The content check's hold on the words, on the built content: the shipped tables pass; an empty text a screen
# shows, a second word for one thing, a pack named twice, casual Japanese, ASCII punctuation in Japanese or
# Chinese, a French sign without its no-break space and a ribbon that miscounts its pack's levels are reported.
add_test(NAME ContentGenerator.Wording
         COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/contentgen/texts_test.py ${CMAKE_BINARY_DIR}/content)

# The content check's hold on the music loops: a generated loop passes; the same loop mono, one channel twice,
# dull, one phrase over and over, a drone, with a note cut dead at the loop point, fading at its end or at
# another role's loudness is reported.
add_test(NAME ContentGenerator.Music
         COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/contentgen/music_test.py)
