# SPDX-License-Identifier: MIT
# planimetro_pari_program(NAME DESCRIPTION): the program NAME, built from NAME.cpp in the
# current folder with the console layer and the shared flags, and installed; on Windows with
# its icon and its version information, which DESCRIPTION (UTF-8) describes it in; for the
# browser as its page.
function(planimetro_pari_program name description)
    add_executable(${name} ${name}.cpp)
    target_link_libraries(${name} PRIVATE console planimetro_pari_warnings planimetro_pari_program_options)
    if(WIN32)
        # The resources are in code page 1252, with an octal escape for a letter beyond ASCII.
        string(REPLACE "è" "\\350" resource_description "${description}")
        planimetro_pari_windows_resources(${name} "${resource_description}")
    endif()
    if(EMSCRIPTEN)
        planimetro_pari_web_page(${name} "${description}")
        return()
    endif()
    install(TARGETS ${name} RUNTIME DESTINATION ${PLANIMETRO_PARI_BINDIR})
endfunction()
