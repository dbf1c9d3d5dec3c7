# SPDX-License-Identifier: MIT
# FOLDER as ZIP, holding the folder itself, the same bytes from every build: its entries in one
# order, each dated EPOCH, modes 755 for folders and programs and 644 for the other files,
# whatever the builder's umask, time zone or file system. Run as a script, or included with the
# four variables set (the Windows packages' script).
# Usage: cmake -DFOLDER=DIR -DZIP=FILE -DZIP_TOOL=zip -DEPOCH=SECONDS -P zip-folder.cmake
get_filename_component(name ${FOLDER} NAME)
get_filename_component(top ${FOLDER} DIRECTORY)
execute_process(COMMAND chmod -R u=rwX,go=rX ${FOLDER} COMMAND_ERROR_IS_FATAL ANY)
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${top} ${FOLDER}/*)
list(SORT files)
set(entries ${name}/ ${files})
execute_process(COMMAND touch --no-dereference --date=@${EPOCH} ${entries}
    WORKING_DIRECTORY ${top} COMMAND_ERROR_IS_FATAL ANY)
# A zip keeps local times: in UTC they are the same everywhere. -X leaves out the extra fields
# that carry owners and further times.
set(ENV{TZ} UTC)
file(REMOVE ${ZIP})
execute_process(COMMAND ${ZIP_TOOL} -X -9 -q ${ZIP} ${entries} WORKING_DIRECTORY ${top} COMMAND_ERROR_IS_FATAL ANY)
