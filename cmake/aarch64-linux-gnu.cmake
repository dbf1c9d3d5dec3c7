# Cross-compiling for Debian's arm64 (package g++-aarch64-linux-gnu), tested under qemu on a
# Cortex-A53, the Raspberry Pi 3's core.
set(triplet aarch64-linux-gnu)
set(arch arm64)
set(qemu aarch64)
set(cpu cortex-a53)
set(loader /lib/ld-linux-aarch64.so.1)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
