# SPDX-License-Identifier: MIT
# Run by cpack: the Windows zip, installer and MSI of what CPack staged, the same bytes from every
# build of one commit (zip-folder.cmake, make-installer.cmake, make-msi.cmake). Given a
# certificate, the programs are signed before they are packed (sign.cmake).
set(staging ${CPACK_TEMPORARY_DIRECTORY})
set(base ${CPACK_PLANIMETRO_PARI_PACKAGE_DIR}/${CPACK_PACKAGE_FILE_NAME})
# Gone first, so that a packaging that fails leaves no package of an earlier one to be taken
# for its own: what this build made before, an earlier version's packages among them, and
# nothing else in the folder (a release kept there, or another build's packages, stays).
set(packages ${base}.zip ${base}-setup.exe ${base}.msi)
set(record ${CPACK_PLANIMETRO_PARI_RECORD})
if(EXISTS ${record})
    file(STRINGS ${record} made)
    list(REMOVE_ITEM made ${packages})
    if(made)
        file(REMOVE ${made})
        message(STATUS "Removed what this build packed before: ${made}")
    endif()
endif()
file(REMOVE ${packages})
list(JOIN packages "\n" lines)
file(WRITE ${record} "${lines}\n")
include(${CMAKE_CURRENT_LIST_DIR}/sign.cmake)
set(SIGN_OSSLSIGNCODE ${CPACK_PLANIMETRO_PARI_OSSLSIGNCODE})
set(SIGN_PKCS12 ${CPACK_PLANIMETRO_PARI_SIGN_PKCS12})
set(SIGN_PASSWORD_FILE ${CPACK_PLANIMETRO_PARI_SIGN_PASSWORD_FILE})
set(SIGN_OPENSSL ${CPACK_PLANIMETRO_PARI_OPENSSL})
set(SIGN_TIMESTAMP_URL ${CPACK_PLANIMETRO_PARI_SIGN_TIMESTAMP_URL})
set(SIGN_NAME "${CPACK_PLANIMETRO_PARI_SUITE}")
foreach(program planimetro pari)
    planimetro_pari_sign(${staging}/${program}.exe)
endforeach()
# CPack's staging folder has the zip's name already; cpack's project file has set the time
# stamp, from the changelog when the builder gave none.
set(FOLDER ${staging})
set(ZIP ${base}.zip)
set(ZIP_TOOL ${CPACK_PLANIMETRO_PARI_ZIP})
set(EPOCH $ENV{SOURCE_DATE_EPOCH})
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/zip-folder.cmake)
message(STATUS "The Windows zip: ${base}.zip")

set(MAKENSIS ${CPACK_PLANIMETRO_PARI_MAKENSIS})
set(SCRIPT ${CPACK_PLANIMETRO_PARI_INSTALLER_SCRIPT})
set(VERSION ${CPACK_PACKAGE_VERSION})
set(PUBLISHER ${CPACK_PACKAGE_VENDOR})
set(COPYRIGHT_YEAR ${CPACK_PLANIMETRO_PARI_COPYRIGHT_YEAR})
set(STAGING ${staging})
set(ICONS ${CPACK_PLANIMETRO_PARI_ICONS})
set(OUTFILE ${base}-setup.exe)
include(${CMAKE_CURRENT_LIST_DIR}/make-installer.cmake)
message(STATUS "The Windows installer: ${base}-setup.exe")

set(WIXL ${CPACK_PLANIMETRO_PARI_WIXL})
set(MSIBUILD ${CPACK_PLANIMETRO_PARI_MSIBUILD})
set(WXS ${CPACK_PLANIMETRO_PARI_MSI_SOURCE})
set(TIME $ENV{SOURCE_DATE_EPOCH})
set(OUTFILE ${base}.msi)
include(${CMAKE_CURRENT_LIST_DIR}/make-msi.cmake)
message(STATUS "The Windows MSI: ${base}.msi")
