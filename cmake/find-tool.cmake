# planimetro_pari_find_tool(VAR NAME PACKAGE PURPOSE [find_program options]): finds the program
# NAME into VAR, or stops at configure with one line that names the Debian package bringing it,
# before anything is built that would come out broken without it.
function(planimetro_pari_find_tool var name package purpose)
    find_program(${var} ${name} ${ARGN} DOC "${purpose} (Debian package ${package})")
    if(NOT ${var})
        message(FATAL_ERROR "${purpose} needs ${name} (Debian package ${package})")
    endif()
endfunction()
