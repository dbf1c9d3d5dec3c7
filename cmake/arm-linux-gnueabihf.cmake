# Cross-compiling for Debian's armhf (package g++-arm-linux-gnueabihf), tested under qemu on a
# Cortex-A7, the Raspberry Pi 2's core: Debian's armhf is ARMv7, which a Raspberry Pi 1 or Zero
# (ARMv6) cannot run.
set(triplet arm-linux-gnueabihf)
set(arch armhf)
set(qemu arm)
set(cpu cortex-a7)
set(loader /lib/ld-linux-armhf.so.3)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
