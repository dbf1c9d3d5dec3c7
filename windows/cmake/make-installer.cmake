# SPDX-License-Identifier: MIT
# Makes the Windows installer with makensis from windows/installer.nsi in two passes: the
# uninstaller alone, signed if the build signs, then the installer that carries it. Included by
# cpack-packages.cmake, or run as `cmake -DMAKENSIS=… -DSCRIPT=… -DVERSION=… -DPUBLISHER=…
# -DCOPYRIGHT_YEAR=… -DSTAGING=<the zip's files> -DICONS=… -DOUTFILE=… -P make-installer.cmake`.
include(${CMAKE_CURRENT_LIST_DIR}/sign.cmake)
set(work ${OUTFILE}-passes)
set(uninstaller ${work}/disinstalla.exe)
file(REMOVE_RECURSE ${work})
file(REMOVE ${OUTFILE})
file(MAKE_DIRECTORY ${work})

# The installed LEGGIMI.txt names the folder chosen, where the zip's names the usual one: the
# installer writes the pieces of the zip's text between those names, with the folder chosen in
# their place. LEGGIMI.nsh lists them, in order, for installer.nsi's macros. The pieces have LF
# lines, which file(READ) leaves, and the installer writes CR LF again.
set(usual_folder "C:\\Program Files\\planimetro-pari")
file(READ ${STAGING}/LEGGIMI.txt rest)
string(REPLACE "\r\n" "\n" rest "${rest}")
set(list "")
set(piece 0)
string(LENGTH "${usual_folder}" length)
string(FIND "${rest}" "${usual_folder}" at)
while(NOT at EQUAL -1)
    string(SUBSTRING "${rest}" 0 ${at} before)
    file(WRITE ${work}/leggimi-${piece}.txt "${before}")
    string(APPEND list "!insertmacro LEGGIMI_PIECE \"${work}/leggimi-${piece}.txt\"\n!insertmacro LEGGIMI_FOLDER\n")
    math(EXPR at "${at} + ${length}")
    string(SUBSTRING "${rest}" ${at} -1 rest)
    math(EXPR piece "${piece} + 1")
    string(FIND "${rest}" "${usual_folder}" at)
endwhile()
file(WRITE ${work}/leggimi-${piece}.txt "${rest}")
string(APPEND list "!insertmacro LEGGIMI_PIECE \"${work}/leggimi-${piece}.txt\"\n")
file(WRITE ${work}/LEGGIMI.nsh "${list}")

# The licence page's text: copyright.txt with each paragraph on one line, which the page's box,
# narrower than the 78 columns the text is wrapped at, wraps again at its own width. A line that
# starts with a space or a list's mark stays a line of its own. UTF-8 behind a byte order mark
# and CR LF lines, as copyright.txt.
file(READ ${STAGING}/copyright.txt licence)
string(REPLACE "\r\n" "\n" licence "${licence}")
string(REGEX REPLACE "\n\n+" "@PARAGRAPH@" licence "${licence}")
string(REGEX REPLACE "\n([^ \t*-])" " \\1" licence "${licence}")
string(REPLACE "@PARAGRAPH@" "\n\n" licence "${licence}")
string(REPLACE "\n" "\r\n" licence "${licence}")
file(WRITE ${work}/licenza.txt "${licence}")

# The names and descriptions, for installer.nsi, as NSIS strings.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/product.cmake)
set(product "")
foreach(define SUITE=suite PLANIMETRO_NAME=planimetro_name PLANIMETRO_DESCRIPTION=planimetro_description_it
        PARI_NAME=pari_name PARI_DESCRIPTION=pari_description_it)
    string(REGEX MATCH "^([A-Z_]+)=(.*)$" pair ${define})
    string(REPLACE "$" "$$" value "${PLANIMETRO_PARI_PRODUCT_${CMAKE_MATCH_2}}")
    string(REPLACE "\"" "$\\\"" value "${value}")
    string(APPEND product "!define ${CMAKE_MATCH_1} \"${value}\"\n")
endforeach()
file(WRITE ${work}/product.nsh "${product}")

foreach(pass UNINSTALLER_PASS INSTALLER)
    set(out ${OUTFILE})
    if(pass STREQUAL UNINSTALLER_PASS)
        set(out ${work}/uninstaller-pass.exe)
    endif()
    execute_process(COMMAND ${MAKENSIS} -V2 -NOCD -INPUTCHARSET UTF8 -D${pass}
            -DVERSION=${VERSION} "-DPUBLISHER=${PUBLISHER}" -DCOPYRIGHT_YEAR=${COPYRIGHT_YEAR}
            -DSTAGING=${STAGING} -DICONS=${ICONS} -DUNINSTALLER=${uninstaller} -DLEGGIMI=${work}/LEGGIMI.nsh
            -DPRODUCT=${work}/product.nsh -DLICENCE=${work}/licenza.txt
            -DOUTFILE=${out} ${SCRIPT}
        COMMAND_ERROR_IS_FATAL ANY)
    if(pass STREQUAL UNINSTALLER_PASS)
        planimetro_pari_sign(${uninstaller})
    endif()
endforeach()
planimetro_pari_sign(${OUTFILE})
file(REMOVE_RECURSE ${work})
