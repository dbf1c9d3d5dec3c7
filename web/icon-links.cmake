# SPDX-License-Identifier: MIT
# Included at build time by the scripts that make a page: ICONE, the page's links to the icons of
# program NAME, inline as data: addresses, since a page opened from a file may fetch nothing and
# a served one would otherwise ask for /favicon.ico: the drawing for 16 pixels for the browser's
# tab (SVG), and a 180-pixel picture for a phone's home screen (PNG, as iOS takes no SVG there).
# Takes ICONS (the icons' folder), RSVG_CONVERT and WORK (a folder for the picture).

# The bytes of `file` in base64, as a data: address holds them.
function(planimetro_pari_base64 file result)
    file(READ ${file} hex HEX)
    string(LENGTH "${hex}" length)
    set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
    set(encoded "")
    set(at 0)
    while(at LESS length)
        # Three bytes at a time, four letters of six bits each; a last group of one or two bytes
        # is filled with zeros and its missing letters written as "=".
        string(SUBSTRING "${hex}" ${at} 6 group)
        string(LENGTH "${group}" digits)
        math(EXPR value "0x${group} << (4 * (6 - ${digits}))")
        math(EXPR letters "${digits} / 2 + 1")
        foreach(shift 18 12 6 0)
            if(letters GREATER 0)
                math(EXPR index "(${value} >> ${shift}) & 63")
                string(SUBSTRING "${alphabet}" ${index} 1 letter)
                string(APPEND encoded "${letter}")
            else()
                string(APPEND encoded "=")
            endif()
            math(EXPR letters "${letters} - 1")
        endforeach()
        math(EXPR at "${at} + 6")
    endwhile()
    set(${result} "${encoded}" PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY ${WORK})
set(picture ${WORK}/${NAME}-180.png)
execute_process(COMMAND ${RSVG_CONVERT} --width 180 --height 180 ${ICONS}/${NAME}.svg --output ${picture}
    RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "rsvg-convert could not draw ${ICONS}/${NAME}.svg")
endif()
planimetro_pari_base64(${ICONS}/16/${NAME}.svg drawing)
planimetro_pari_base64(${picture} picture)
set(ICONE "<link rel=\"icon\" type=\"image/svg+xml\" href=\"data:image/svg+xml;base64,${drawing}\">
<link rel=\"apple-touch-icon\" href=\"data:image/png;base64,${picture}\">")
