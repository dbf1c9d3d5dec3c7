# Cross-compiling for Debian's arm64 with its cross compiler (package g++-aarch64-linux-gnu), the programs and
# their tests then run under qemu (package qemu-user-static) on the oldest core the package
# promises.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

# What a cross build needs and this machine may lack stops the configure, naming its package.
include(${CMAKE_CURRENT_LIST_DIR}/find-tool.cmake)
planimetro_pari_find_tool(PLANIMETRO_PARI_CROSS_CXX aarch64-linux-gnu-g++ g++-aarch64-linux-gnu "The arm64 build needs")
planimetro_pari_find_tool(PLANIMETRO_PARI_QEMU qemu-aarch64-static qemu-user-static "The arm64 build's tests need")
foreach(needed "/lib/ld-linux-aarch64.so.1:libc6" "/usr/lib/aarch64-linux-gnu/libstdc++.so.6:libstdc++6"
        "/usr/lib/aarch64-linux-gnu/libgtest.a:libgtest-dev" "/usr/lib/aarch64-linux-gnu/libgmock.a:libgmock-dev")
    string(REPLACE ":" ";" needed ${needed})
    list(GET needed 0 file)
    list(GET needed 1 package)
    if(NOT EXISTS ${file})
        message(FATAL_ERROR " The arm64 build needs ${file} (Debian package ${package}:arm64, "
            "after dpkg --add-architecture arm64)")
    endif()
endforeach()

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The foreign packages (libgtest-dev:arm64 and the rest) install under / with multiarch paths,
# the cross toolchain's own files under /usr/aarch64-linux-gnu.
set(CMAKE_FIND_ROOT_PATH / /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Every program of this build, the tests' too, runs where the kernel hands it to qemu.
set(CMAKE_CROSSCOMPILING_EMULATOR env QEMU_CPU=cortex-a53 sh ${CMAKE_CURRENT_LIST_DIR}/binfmt-namespace.sh aarch64)
