# SPDX-License-Identifier: MIT
# Run at build time: the folder's index.html from TEMPLATE, its texts filled in at configure
# time, and the links to the icons of program NAME (icon-links.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/icon-links.cmake)
configure_file(${TEMPLATE} ${PAGE} @ONLY)
