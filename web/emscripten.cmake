# SPDX-License-Identifier: MIT
# Building for the browser with Debian's emscripten (package emscripten): its own toolchain file,
# with emcc's JavaScript tools finding Debian's acorn even where the node on the search path is
# not Debian's and so does not look in /usr/share/nodejs.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
set(CMAKE_CXX_COMPILER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_COMPILER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
