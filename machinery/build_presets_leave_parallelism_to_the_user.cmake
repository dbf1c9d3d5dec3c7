# SPDX-License-Identifier: MIT
# Fails when a build preset of PRESETS sets its own number of jobs: parallelism is left to CMake
# and to the user (CMAKE_BUILD_PARALLEL_LEVEL).
file(READ "${PRESETS}" presets)
string(JSON count LENGTH "${presets}" buildPresets)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
    string(JSON name GET "${presets}" buildPresets ${i} name)
    string(JSON jobs ERROR_VARIABLE none GET "${presets}" buildPresets ${i} jobs)
    if(none STREQUAL "NOTFOUND")
        message(FATAL_ERROR "the build preset ${name} sets jobs to ${jobs}")
    endif()
endforeach()
