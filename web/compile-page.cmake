# SPDX-License-Identifier: MIT
# Where the folder that a teacher copies, and its zip, are made: in the build that asked for
# the pages.
if(NOT PLANIMETRO_PARI_WEB_OUTPUT)
    set(PLANIMETRO_PARI_WEB_OUTPUT ${CMAKE_BINARY_DIR})
endif()
set(PLANIMETRO_PARI_WEB_FOLDER ${PLANIMETRO_PARI_WEB_OUTPUT}/planimetro-pari-${PROJECT_VERSION}-web)

# planimetro_pari_web_page(NAME DESCRIPTION): NAME's page, NAME.html: the program compiled to
# WebAssembly, its code and the page's terminal in one file that asks for nothing more, so that
# it works opened from a file as well as served.
function(planimetro_pari_web_page name description)
    # A line read waits for the user's Enter, and the pause for a key, through Asyncify, which
    # saves the program's stack around the wait and restores it after. Whatever can be on that
    # stack is rewritten for it: main, the stream reads and what their virtual calls reach. The
    # library's parts that are never there (output, the other locale facets, wide characters,
    # the allocator) are named in asyncify.json and left as they are: the page is a third
    # smaller for it.
    target_link_options(${name} PRIVATE
        -sASYNCIFY
        -sASYNCIFY_REMOVE=@${PROJECT_SOURCE_DIR}/web/asyncify.json
        # The page starts the program, and starts it again, each time in an instance of its own.
        -sMODULARIZE
        -sEXPORT_NAME=avviaprogramma
        -sINVOKE_RUN=0
        -sEXPORTED_RUNTIME_METHODS=ccall
        # One file: the wasm inline, as base64, since a page opened from a file may fetch nothing.
        -sSINGLE_FILE
        -sENVIRONMENT=web
        # Standard input and output are the page's own (console-web.cpp): no files, no stdio.
        -sFILESYSTEM=0
        -sMALLOC=emmalloc)
    set_target_properties(${name} PROPERTIES SUFFIX .js)
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/asyncify.json)
    set(page ${PLANIMETRO_PARI_WEB_FOLDER}/${name}.html)
    add_custom_command(OUTPUT ${page}
        COMMAND ${CMAKE_COMMAND} -DMODULE=$<TARGET_FILE:${name}> -DPAGE=${page} -DNAME=${name}
            "-DDESCRIPTION=${description}" -DTEMPLATE=${PROJECT_SOURCE_DIR}/web/pagina.html.in
            -DICONS=${PROJECT_SOURCE_DIR}/icons -DRSVG_CONVERT=${PLANIMETRO_PARI_RSVG_CONVERT}
            -DWORK=${CMAKE_CURRENT_BINARY_DIR} -P ${PROJECT_SOURCE_DIR}/web/inline-page.cmake
        DEPENDS ${name} ${PROJECT_SOURCE_DIR}/web/pagina.html.in ${PROJECT_SOURCE_DIR}/web/inline-page.cmake
            ${PROJECT_SOURCE_DIR}/web/icon-links.cmake ${PROJECT_SOURCE_DIR}/icons/${name}.svg
            ${PROJECT_SOURCE_DIR}/icons/16/${name}.svg
        VERBATIM)
    add_custom_target(${name}_page ALL DEPENDS ${page})
    set_property(GLOBAL APPEND PROPERTY PLANIMETRO_PARI_WEB_PAGES ${page})
endfunction()
