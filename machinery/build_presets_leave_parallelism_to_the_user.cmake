# SPDX-License-Identifier: MIT
# Fails when a build or test preset of PRESETS sets its own number of jobs: a fixed number of
# builds or browsers at a time overloads two cores, so it is left to the user and the machine.
file(READ "${PRESETS}" presets)
foreach(kind buildPresets testPresets)
    string(JSON count LENGTH "${presets}" ${kind})
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        string(JSON name GET "${presets}" ${kind} ${i} name)
        if(kind STREQUAL "buildPresets")
            string(JSON jobs ERROR_VARIABLE none GET "${presets}" ${kind} ${i} jobs)
        else()
            string(JSON jobs ERROR_VARIABLE none GET "${presets}" ${kind} ${i} execution jobs)
        endif()
        if(none STREQUAL "NOTFOUND")
            message(FATAL_ERROR "the ${kind} entry ${name} sets jobs to ${jobs}")
        endif()
    endforeach()
endforeach()
