# SPDX-License-Identifier: MIT
# Compiler flags shared by every target, on two INTERFACE targets linked PRIVATE.

add_library(planimetro_pari_warnings INTERFACE)
target_compile_options(planimetro_pari_warnings INTERFACE
    -Wall
    -Wextra
    -Wpedantic
    -Wconversion        # a whole number silently narrowed or turned into a float
    -Wsign-conversion   # signed values mixed with sizes and flags
    -Wshadow            # a local hiding another name
    -Wold-style-cast
    -Wnon-virtual-dtor
    -Wnull-dereference
    -Wdouble-promotion  # single precision widened without being asked for
    -Wformat=2)
if(PLANIMETRO_PARI_WARNINGS_AS_ERRORS)
    target_compile_options(planimetro_pari_warnings INTERFACE -Werror)
endif()

add_library(planimetro_pari_options INTERFACE)
if(PLANIMETRO_PARI_SANITIZERS)
    if(PLANIMETRO_PARI_STATIC)
        message(FATAL_ERROR "The sanitizers need a dynamic build: set PLANIMETRO_PARI_STATIC=OFF")
    endif()
    set(sanitizer_flags
        -fsanitize=address,undefined
        -fno-sanitize-recover=all   # any finding ends the run, so it fails the test
        -fno-omit-frame-pointer)    # readable stacks in the reports
    target_compile_options(planimetro_pari_options INTERFACE ${sanitizer_flags})
    target_link_options(planimetro_pari_options INTERFACE ${sanitizer_flags})
endif()

if(EMSCRIPTEN)
    # The page carries the whole program: the smallest code, at the compile and at the link.
    target_compile_options(planimetro_pari_options INTERFACE -Oz)
    target_link_options(planimetro_pari_options INTERFACE -Oz)
endif()

if(PLANIMETRO_PARI_COVERAGE)
    # gcc's counters of lines and branches, read by gcovr after the tests.
    target_compile_options(planimetro_pari_options INTERFACE --coverage)
    target_link_options(planimetro_pari_options INTERFACE --coverage)
endif()

# Flags for the programs themselves, not for the tests.
add_library(planimetro_pari_program_options INTERFACE)
target_link_libraries(planimetro_pari_program_options INTERFACE planimetro_pari_options)
if(PLANIMETRO_PARI_STATIC AND NOT PLANIMETRO_PARI_SANITIZERS)
    # macOS cannot link a program static, and a system may lack the static C or C++ library.
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_LINK_OPTIONS -static)
    check_cxx_source_compiles("#include <iostream>\nint main() { std::cout << 0; }" PLANIMETRO_PARI_STATIC_LINKS)
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    if(NOT PLANIMETRO_PARI_STATIC_LINKS)
        message(STATUS "A static link fails here: the programs are linked dynamically")
        set(PLANIMETRO_PARI_STATIC OFF)
    endif()
endif()
if(PLANIMETRO_PARI_STATIC)
    # Most of a dynamic C++ dialogue's work is the loader's; a static program skips it.
    target_link_options(planimetro_pari_program_options INTERFACE -static)
endif()
if(WIN32)
    # A link time in the executable's header would make every build of one commit differ.
    target_link_options(planimetro_pari_program_options INTERFACE -Wl,--no-insert-timestamp)
endif()
