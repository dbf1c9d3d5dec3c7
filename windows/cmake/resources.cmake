# SPDX-License-Identifier: MIT
# The resources of a Windows program, compiled by windres: its icon from windows/icons and
# its version information, in Italian.
enable_language(RC)

# planimetro_pari_windows_resources(PROGRAM DESCRIPTION): DESCRIPTION in code page 1252, with
# an octal escape for a letter beyond ASCII.
function(planimetro_pari_windows_resources program description)
    set(icon ${PROJECT_SOURCE_DIR}/windows/icons/${program}.ico)
    set(resources ${CMAKE_CURRENT_BINARY_DIR}/${program}.rc)
    configure_file(${PROJECT_SOURCE_DIR}/windows/program.rc.in ${resources} @ONLY)
    target_sources(${program} PRIVATE ${resources})
    set_property(SOURCE ${resources} APPEND PROPERTY OBJECT_DEPENDS ${icon})
endfunction()
