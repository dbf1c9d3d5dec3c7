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

if(PLANIMETRO_PARI_PACKAGE AND NOT WIN32)
    # The Debian package is built with Debian's own flags, hardening and all, as dpkg-buildflags
    # gives them; they come after the build type's, so that its -O2 holds.
    planimetro_pari_find_tool(PLANIMETRO_PARI_BUILDFLAGS dpkg-buildflags dpkg-dev "The Debian package needs")
    # The package's architecture is the compiler's, by Debian's name for it: a cross build's
    # is not the build machine's.
    planimetro_pari_find_tool(PLANIMETRO_PARI_ARCHITECTURE dpkg-architecture dpkg-dev "The Debian package needs")
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
        OUTPUT_VARIABLE triplet OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${PLANIMETRO_PARI_ARCHITECTURE} -t${triplet} -qDEB_HOST_ARCH
        OUTPUT_VARIABLE PLANIMETRO_PARI_DEB_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                DEB_HOST_ARCH=${PLANIMETRO_PARI_DEB_ARCH} ${PLANIMETRO_PARI_BUILDFLAGS} --get ${kind}
            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
            OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(flags UNIX_COMMAND "${flags}")
        # Without -g: the package ships no debug information, and the build folder's name in it
        # would reach the build id, which stripping keeps.
        list(REMOVE_ITEM flags -g)
        if(kind STREQUAL LDFLAGS)
            target_link_options(planimetro_pari_options INTERFACE ${flags})
        else()
            target_compile_options(planimetro_pari_options INTERFACE ${flags})
        endif()
    endforeach()
endif()
