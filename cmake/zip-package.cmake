# Run by cpack: the Windows zip of what CPack staged, the same bytes from every build of one
# commit. The files stand at the top of the zip, since Windows's "Extract all" makes the
# folder itself; each has the commit's time, in UTC, and no owner, in a fixed order.
set(staging ${CPACK_TEMPORARY_DIRECTORY})
set(zip_file ${CPACK_PLANIMETRO_PARI_PACKAGE_DIR}/${CPACK_PACKAGE_FILE_NAME}.zip)

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${staging} ${staging}/*)
list(SORT files)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    foreach(file IN LISTS files)
        execute_process(COMMAND touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} ${file}
            WORKING_DIRECTORY ${staging} COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
endif()

file(REMOVE ${zip_file})
# A zip keeps local times: in UTC they are the same everywhere. -X leaves out the extra fields
# that carry owners and further times.
set(ENV{TZ} UTC)
execute_process(COMMAND ${CPACK_PLANIMETRO_PARI_ZIP} -X -9 -q ${zip_file} ${files}
    WORKING_DIRECTORY ${staging} COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "The Windows zip: ${zip_file}")
