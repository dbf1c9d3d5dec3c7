# SPDX-License-Identifier: MIT
# The web pages: the programs compiled by emscripten in a build of their own (web/CMakeLists.txt
# and compile-page.cmake), while this build, for this machine, makes the programs that the pages
# are compared with and the tests that drive the pages in headless Chromium.
include(ExternalProject)

planimetro_pari_find_tool(PLANIMETRO_PARI_EMCC emcc emscripten "The web pages need")
planimetro_pari_find_tool(PLANIMETRO_PARI_RSVG_CONVERT rsvg-convert librsvg2-bin "The web pages need")
planimetro_pari_find_tool(PLANIMETRO_PARI_ZIP zip zip "The web pages' zip needs")

set(PLANIMETRO_PARI_WEB_FOLDER ${CMAKE_BINARY_DIR}/planimetro-pari-${PROJECT_VERSION}-web)
ExternalProject_Add(web_pages
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/emscripten
    CMAKE_ARGS
        -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/web/emscripten.cmake
        -DCMAKE_BUILD_TYPE=Release
        -DBUILD_TESTING=OFF
        -DPLANIMETRO_PARI_STATIC=OFF
        -DPLANIMETRO_PARI_WARNINGS_AS_ERRORS=${PLANIMETRO_PARI_WARNINGS_AS_ERRORS}
        -DPLANIMETRO_PARI_WEB_OUTPUT=${CMAKE_BINARY_DIR}
        -DPLANIMETRO_PARI_RSVG_CONVERT=${PLANIMETRO_PARI_RSVG_CONVERT}
        -DPLANIMETRO_PARI_ZIP=${PLANIMETRO_PARI_ZIP}
    INSTALL_COMMAND ""
    # The sources are this project's own: rebuild whenever they change.
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${PLANIMETRO_PARI_WEB_FOLDER}/planimetro.html ${PLANIMETRO_PARI_WEB_FOLDER}/pari.html)
