# Cross-compiling for Debian's armhf with its cross compiler (package g++-arm-linux-gnueabihf), the programs and
# their tests then run under qemu (package qemu-user-static) on the oldest core the package
# promises.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

# What a cross build needs and this machine may lack stops the configure, naming its package.
include(${CMAKE_CURRENT_LIST_DIR}/find-tool.cmake)
planimetro_pari_find_tool(PLANIMETRO_PARI_CROSS_CXX arm-linux-gnueabihf-g++ g++-arm-linux-gnueabihf "The armhf build needs")
planimetro_pari_find_tool(PLANIMETRO_PARI_QEMU qemu-arm-static qemu-user-static "The armhf build's tests need")
foreach(needed "/lib/ld-linux-armhf.so.3:libc6" "/usr/lib/arm-linux-gnueabihf/libstdc++.so.6:libstdc++6"
        "/usr/lib/arm-linux-gnueabihf/libgtest.a:libgtest-dev" "/usr/lib/arm-linux-gnueabihf/libgmock.a:libgmock-dev")
    string(REPLACE ":" ";" needed ${needed})
    list(GET needed 0 file)
    list(GET needed 1 package)
    if(NOT EXISTS ${file})
        message(FATAL_ERROR " The armhf build needs ${file} (Debian package ${package}:armhf, "
            "after dpkg --add-architecture armhf)")
    endif()
endforeach()

set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)

# The foreign packages (libgtest-dev:armhf and the rest) install under / with multiarch paths,
# the cross toolchain's own files under /usr/arm-linux-gnueabihf.
set(CMAKE_FIND_ROOT_PATH / /usr/arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)

# Every program of this build, the tests' too, runs where the kernel hands it to qemu.
set(CMAKE_CROSSCOMPILING_EMULATOR env QEMU_CPU=cortex-a7 sh ${CMAKE_CURRENT_LIST_DIR}/binfmt-namespace.sh arm)
