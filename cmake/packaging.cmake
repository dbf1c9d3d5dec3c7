# CPack: the Debian package of the native build, or the zip of the Windows build. Both are
# reproducible: every time stamp in them is the last commit's, or SOURCE_DATE_EPOCH's when set.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(source_date_epoch $ENV{SOURCE_DATE_EPOCH})
else()
    execute_process(COMMAND git log -1 --format=%ct
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE source_date_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE git_failed ERROR_QUIET)
    if(git_failed)
        message(WARNING "Not a git checkout and no SOURCE_DATE_EPOCH: the packages carry the time they were made")
        unset(source_date_epoch)
    endif()
endif()
set(PLANIMETRO_PARI_SOURCE_DATE_EPOCH "${source_date_epoch}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/cpack-project.cmake.in ${PROJECT_BINARY_DIR}/cpack-project.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack-project.cmake)

set(CPACK_PACKAGE_NAME ${PLANIMETRO_PARI_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "the planimetro-pari developers")
set(CPACK_PACKAGE_CONTACT "The planimetro-pari developers <developers@planimetro-pari.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Italian console programs: an area calculator and a parity checker")
set(CPACK_STRIP_FILES ON)
# Folders are 755 whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
if(DEFINED PLANIMETRO_PARI_PACKAGE_DIR)
    set(CPACK_PACKAGE_DIRECTORY ${PLANIMETRO_PARI_PACKAGE_DIR})
endif()

if(WIN32)
    # CPack's own ZIP generator writes the builder's user and group ids into every entry, so
    # the zip is made by Info-ZIP's zip from CPack's staging folder instead.
    find_program(PLANIMETRO_PARI_ZIP zip DOC "Makes the Windows zip (Debian package zip)")
    if(NOT PLANIMETRO_PARI_ZIP)
        message(FATAL_ERROR "The Windows zip needs Info-ZIP's zip (Debian package zip)")
    endif()
    set(CPACK_GENERATOR External)
    set(CPACK_EXTERNAL_ENABLE_STAGING ON)
    set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/zip-package.cmake)
    set(CPACK_PLANIMETRO_PARI_ZIP ${PLANIMETRO_PARI_ZIP})
    set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-win64)
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
    set(CPACK_DEBIAN_PACKAGE_SECTION math)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # The synopsis is the summary above; this is the extended description under it.
    string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
        "planimetro computes the area of a square or of a triangle from whole-number\n"
        "dimensions, and pari tells whether a whole number is even or odd. Each holds\n"
        "one short dialogue in Italian on standard input and output, and pauses as\n"
        "the Windows console's PAUSE does.")
endif()

include(CPack)
