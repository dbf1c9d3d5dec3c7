# Run by cpack: the Windows zip and installer of what CPack staged, the same bytes from every
# build of one commit. The files stand at the top of the zip, since Windows's "Extract all"
# makes the folder itself; each has the commit's time, in UTC, and no owner, in a fixed order.
# The installer is NSIS's, from packaging/installer.nsi.
set(staging ${CPACK_TEMPORARY_DIRECTORY})
set(base ${CPACK_PLANIMETRO_PARI_PACKAGE_DIR}/${CPACK_PACKAGE_FILE_NAME})

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${staging} ${staging}/*)
list(SORT files)
# cpack's project file has set the time stamp, from the changelog when the builder gave none.
execute_process(COMMAND touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} ${files}
    WORKING_DIRECTORY ${staging} COMMAND_ERROR_IS_FATAL ANY)

file(REMOVE ${base}.zip ${base}-setup.exe)
# A zip keeps local times: in UTC they are the same everywhere. -X leaves out the extra fields
# that carry owners and further times.
set(ENV{TZ} UTC)
execute_process(COMMAND ${CPACK_PLANIMETRO_PARI_ZIP} -X -9 -q ${base}.zip ${files}
    WORKING_DIRECTORY ${staging} COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "The Windows zip: ${base}.zip")

execute_process(COMMAND ${CPACK_PLANIMETRO_PARI_MAKENSIS} -V2 -NOCD -INPUTCHARSET UTF8
        -DVERSION=${CPACK_PACKAGE_VERSION} "-DPUBLISHER=${CPACK_PACKAGE_VENDOR}"
        -DSTAGING=${staging} -DICONS=${CPACK_PLANIMETRO_PARI_ICONS} -DOUTFILE=${base}-setup.exe ${CPACK_PLANIMETRO_PARI_INSTALLER_SCRIPT}
    COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "The Windows installer: ${base}-setup.exe")
