# SPDX-License-Identifier: MIT
# planimetro_pari_find_tool(VAR NAME PACKAGE WHO [find_program options]): finds the program
# NAME into VAR, or stops at configure with one line, "WHO NAME (Debian package PACKAGE)",
# before anything is built that would come out broken without it.
function(planimetro_pari_find_tool var name package who)
    find_program(${var} ${name} ${ARGN} DOC "${who} ${name} (Debian package ${package})")
    if(NOT ${var})
        # CMake wraps an error's text, unless a line starts with a blank.
        message(FATAL_ERROR " ${who} ${name} (Debian package ${package})")
    endif()
endfunction()
