# SPDX-License-Identifier: MIT
# Fails unless configuring with preset PRESET of PRESETS writes VARIABLE=VALUE into its cache. The
# project has no language, so no compiler a preset names need be there, and GENERATOR and
# MAKE_PROGRAM are the build's own, as the preset's generator is not what is checked.
set(source "${SCRATCH}/source")
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${source}")
file(COPY_FILE "${PRESETS}" "${source}/CMakePresets.json")
file(WRITE "${source}/CMakeLists.txt" "cmake_minimum_required(VERSION 3.25)\nproject(presets NONE)\n")
set(binary "${SCRATCH}/build")
execute_process(
    COMMAND "${CMAKE_COMMAND}" --preset "${PRESET}" -B "${binary}" -G "${GENERATOR}"
            "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}"
    WORKING_DIRECTORY "${source}"
    RESULT_VARIABLE configured
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(NOT configured EQUAL 0)
    message(FATAL_ERROR "the ${PRESET} preset does not configure:\n${output}")
endif()
file(STRINGS "${binary}/CMakeCache.txt" entries REGEX "^${VARIABLE}:[A-Z]+=")
if(NOT entries MATCHES "^${VARIABLE}:[A-Z]+=${VALUE}$")
    message(FATAL_ERROR "the ${PRESET} preset's configure caches ${VARIABLE} as \"${entries}\", not ${VALUE}")
endif()
message(STATUS "the ${PRESET} preset's configure caches ${entries}")
