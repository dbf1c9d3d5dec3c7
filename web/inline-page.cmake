# SPDX-License-Identifier: MIT
# Run at build time: the page NAME.html from its template and the program's compiled MODULE.
file(READ ${MODULE} MODULO)
# Inside a <script> element, only "</script" would end it early.
string(FIND "${MODULO}" "</script" inside)
if(NOT inside EQUAL -1)
    message(FATAL_ERROR "${MODULE} holds </script, which would end the page's script")
endif()
set(NOME ${NAME})
include(${CMAKE_CURRENT_LIST_DIR}/icon-links.cmake)
set(DESCRIZIONE ${DESCRIPTION})
configure_file(${TEMPLATE} ${PAGE} @ONLY)
