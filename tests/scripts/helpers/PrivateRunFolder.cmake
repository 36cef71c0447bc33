# Included by the helpers that run corvx from a private folder: a fresh WORK_DIR holding a hard link of
# corvx (a copy where links cannot be made), so that its save folder is private too, the content of the
# build beside it and the empty save folder, whose path is left in `saves`.
file(REMOVE_RECURSE ${WORK_DIR})
set(saves ${WORK_DIR}/Corvanta_SaveData)
file(MAKE_DIRECTORY ${saves})
file(CREATE_LINK ${CORVX} ${WORK_DIR}/corvx COPY_ON_ERROR)
get_filename_component(build_dir ${CORVX} DIRECTORY)
file(CREATE_LINK ${build_dir}/content ${WORK_DIR}/content SYMBOLIC)
