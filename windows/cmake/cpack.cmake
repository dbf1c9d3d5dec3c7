# SPDX-License-Identifier: MIT
# CPack for the Windows build. Every time stamp in the packages is SOURCE_DATE_EPOCH's or, unset,
# the newest debian/changelog entry's, as dpkg-buildpackage takes it, so that a checkout and a
# source export without history give the same bytes; every mode is 755 or 644, whatever the umask.
configure_file(${CMAKE_CURRENT_LIST_DIR}/cpack-project.cmake.in ${PROJECT_BINARY_DIR}/cpack-project.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack-project.cmake)

set(CPACK_PACKAGE_NAME ${PLANIMETRO_PARI_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR ${PLANIMETRO_PARI_PUBLISHER})
set(CPACK_PACKAGE_CONTACT "${PLANIMETRO_PARI_PRODUCT_holder_en} <developers@planimetro-pari.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Italian console programs: ${PLANIMETRO_PARI_PRODUCT_planimetro_what_en} and ${PLANIMETRO_PARI_PRODUCT_pari_what_en}")
set(CPACK_STRIP_FILES ON)
if(NOT DEFINED PLANIMETRO_PARI_PACKAGE_DIR)
    set(PLANIMETRO_PARI_PACKAGE_DIR ${PROJECT_BINARY_DIR})
endif()

# CPack's own ZIP generator writes the builder's user and group ids into every entry, its
# NSIS one an installer of its own design, and its WIX one needs WiX, which runs on Windows
# alone, so a script makes all three from CPack's staging folder instead: the zip by Info-ZIP's
# zip, the installer by makensis, the MSI by msitools' wixl and msibuild.
planimetro_pari_find_tool(PLANIMETRO_PARI_ZIP zip zip "The Windows zip needs")
planimetro_pari_find_tool(PLANIMETRO_PARI_MAKENSIS makensis nsis "The Windows installer needs")
planimetro_pari_find_tool(PLANIMETRO_PARI_WIXL wixl wixl "The Windows MSI needs")
planimetro_pari_find_tool(PLANIMETRO_PARI_MSIBUILD msibuild msitools "The Windows MSI needs")
set(CPACK_GENERATOR External)
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/cpack-packages.cmake)
set(CPACK_PLANIMETRO_PARI_ZIP ${PLANIMETRO_PARI_ZIP})
set(CPACK_PLANIMETRO_PARI_MAKENSIS ${PLANIMETRO_PARI_MAKENSIS})
set(CPACK_PLANIMETRO_PARI_INSTALLER_SCRIPT ${PROJECT_SOURCE_DIR}/windows/installer.nsi)
set(CPACK_PLANIMETRO_PARI_WIXL ${PLANIMETRO_PARI_WIXL})
set(CPACK_PLANIMETRO_PARI_MSIBUILD ${PLANIMETRO_PARI_MSIBUILD})
set(CPACK_PLANIMETRO_PARI_MSI_SOURCE ${PROJECT_SOURCE_DIR}/windows/planimetro-pari.wxs)
set(CPACK_PLANIMETRO_PARI_ICONS ${PROJECT_SOURCE_DIR}/windows/icons)
set(CPACK_PLANIMETRO_PARI_COPYRIGHT_YEAR ${PLANIMETRO_PARI_COPYRIGHT_YEAR})
set(CPACK_PLANIMETRO_PARI_SUITE ${PLANIMETRO_PARI_PRODUCT_suite})
# Signed only when the build was given a certificate (sign.cmake): the names of its files, never
# the password.
if(PLANIMETRO_PARI_SIGN_PKCS12)
    set(CPACK_PLANIMETRO_PARI_OSSLSIGNCODE ${PLANIMETRO_PARI_OSSLSIGNCODE})
    set(CPACK_PLANIMETRO_PARI_SIGN_PKCS12 ${PLANIMETRO_PARI_SIGN_PKCS12})
    set(CPACK_PLANIMETRO_PARI_SIGN_PASSWORD_FILE ${PLANIMETRO_PARI_SIGN_PASSWORD_FILE})
    set(CPACK_PLANIMETRO_PARI_OPENSSL ${PLANIMETRO_PARI_OPENSSL})
    set(CPACK_PLANIMETRO_PARI_SIGN_TIMESTAMP_URL ${PLANIMETRO_PARI_SIGN_TIMESTAMP_URL})
endif()
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-win64)
# The script writes the zip, the installer and the MSI there itself; CPack's own folder keeps the
# description of the package that its External generator writes, which nobody reads.
set(CPACK_PLANIMETRO_PARI_PACKAGE_DIR ${PLANIMETRO_PARI_PACKAGE_DIR})
# The packages that this build made last, which the next packing replaces: an earlier
# version's too, once a release is rebuilt in the same folder.
set(CPACK_PLANIMETRO_PARI_RECORD ${PROJECT_BINARY_DIR}/windows-packages.txt)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
include(CPack)
