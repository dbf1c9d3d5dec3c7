# SPDX-License-Identifier: MIT
# The Windows programs, cross-built by MinGW-w64 into <build>/bin as a project of their own, while
# the tests that run them under Wine are built for this machine; with packaging on, that build also
# makes the Windows packages. Wine only runs the tests: the programs build without it.
include(ExternalProject)

planimetro_pari_find_tool(PLANIMETRO_PARI_MINGW_CXX x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix
    "The Windows executables need")
set(windows_package_args)
if(PLANIMETRO_PARI_PACKAGE)
    planimetro_pari_find_tool(PLANIMETRO_PARI_ZIP zip zip "The Windows zip needs")
    planimetro_pari_find_tool(PLANIMETRO_PARI_MAKENSIS makensis nsis "The Windows installer needs")
    planimetro_pari_find_tool(PLANIMETRO_PARI_WIXL wixl wixl "The Windows MSI needs")
    planimetro_pari_find_tool(PLANIMETRO_PARI_MSIBUILD msibuild msitools "The Windows MSI needs")
    set(windows_package_args
        -DPLANIMETRO_PARI_PACKAGE=ON
        -DPLANIMETRO_PARI_PACKAGE_DIR=${CMAKE_BINARY_DIR}
        -DPLANIMETRO_PARI_ZIP=${PLANIMETRO_PARI_ZIP}
        -DPLANIMETRO_PARI_MAKENSIS=${PLANIMETRO_PARI_MAKENSIS}
        -DPLANIMETRO_PARI_WIXL=${PLANIMETRO_PARI_WIXL}
        -DPLANIMETRO_PARI_MSIBUILD=${PLANIMETRO_PARI_MSIBUILD}
        # Empty when nothing is signed, so that a build told to stop signing stops.
        -DPLANIMETRO_PARI_SIGN_PKCS12=${PLANIMETRO_PARI_SIGN_PKCS12}
        -DPLANIMETRO_PARI_SIGN_PASSWORD_FILE=${PLANIMETRO_PARI_SIGN_PASSWORD_FILE}
        -DPLANIMETRO_PARI_SIGN_TIMESTAMP_URL=${PLANIMETRO_PARI_SIGN_TIMESTAMP_URL})
    if(PLANIMETRO_PARI_SIGN_PKCS12)
        list(APPEND windows_package_args -DPLANIMETRO_PARI_OSSLSIGNCODE=${PLANIMETRO_PARI_OSSLSIGNCODE}
            -DPLANIMETRO_PARI_OPENSSL=${PLANIMETRO_PARI_OPENSSL})
    endif()
endif()

set(WINDOWS_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
ExternalProject_Add(windows_programs
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/mingw
    INSTALL_DIR ${WINDOWS_BIN_DIR}
    CMAKE_ARGS
        -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/windows/cmake/mingw-w64-x86_64.cmake
        -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>
        -DBUILD_TESTING=OFF
        -DPLANIMETRO_PARI_STATIC=ON
        -DPLANIMETRO_PARI_WARNINGS_AS_ERRORS=${PLANIMETRO_PARI_WARNINGS_AS_ERRORS}
        ${windows_package_args}
    # Installed where the build wants the executables, even while cpack installs the native
    # build into a staging folder of its own.
    INSTALL_COMMAND ${CMAKE_COMMAND} -E env --unset=DESTDIR ${CMAKE_COMMAND} --install <BINARY_DIR>
    # The sources are this project's own: rebuild whenever they change.
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${WINDOWS_BIN_DIR}/planimetro.exe ${WINDOWS_BIN_DIR}/pari.exe)

find_program(PLANIMETRO_PARI_WINE wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH
    DOC "Wine's loader, which runs the Windows executables in the tests")
find_program(PLANIMETRO_PARI_WINESERVER wineserver PATHS /usr/lib/wine NO_DEFAULT_PATH
    DOC "Wine's server, kept running for the whole test run")
set(WINDOWS_PREFIX_DIR ${CMAKE_BINARY_DIR}/wineprefix)
