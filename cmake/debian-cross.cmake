# The part of a toolchain file for a Debian architecture that they all share: Debian's cross
# compiler for `triplet`, the architecture's own libraries (multiarch, after dpkg
# --add-architecture `arch`), and qemu for `qemu`'s programs on the core `cpu`, the oldest the
# package promises, for every program the build runs, its tests' too.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${qemu})

# What a cross build needs and this machine may lack stops the configure, naming its package.
include(${CMAKE_CURRENT_LIST_DIR}/find-tool.cmake)
planimetro_pari_find_tool(PLANIMETRO_PARI_CROSS_CXX ${triplet}-g++ g++-${triplet} "The ${arch} build needs")
planimetro_pari_find_tool(PLANIMETRO_PARI_QEMU qemu-${qemu}-static qemu-user-static "The ${arch} build's tests need")
foreach(needed "${loader}:libc6" "/usr/lib/${triplet}/libstdc++.so.6:libstdc++6"
        "/usr/lib/${triplet}/libgtest.a:libgtest-dev" "/usr/lib/${triplet}/libgmock.a:libgmock-dev")
    string(REPLACE ":" ";" needed ${needed})
    list(GET needed 0 file)
    list(GET needed 1 package)
    if(NOT EXISTS ${file})
        message(FATAL_ERROR " The ${arch} build needs ${file} (Debian package ${package}:${arch}, "
            "after dpkg --add-architecture ${arch})")
    endif()
endforeach()

set(CMAKE_C_COMPILER ${triplet}-gcc)
set(CMAKE_CXX_COMPILER ${triplet}-g++)

# The architecture's packages install under / in multiarch folders, the cross compiler's own
# files under /usr/TRIPLET.
set(CMAKE_FIND_ROOT_PATH / /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_LIBRARY_ARCHITECTURE ${triplet})

# The kernel hands the programs to qemu in a user namespace of the build's own.
set(CMAKE_CROSSCOMPILING_EMULATOR env QEMU_CPU=${cpu} sh ${CMAKE_CURRENT_LIST_DIR}/binfmt-namespace.sh ${qemu})
