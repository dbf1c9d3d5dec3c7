#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The arm64 build's tests run on the oldest core the package promises, the Raspberry Pi 3's
# Cortex-A53: under the emulator debian/rules gives a cross build, a program reads MIDR_EL1 (which
# Linux and qemu let it read). The tests pass on any core, so only this tells the cores apart.
# Needs aarch64-linux-gnu-gcc and qemu-user-static.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
CC=aarch64-linux-gnu-gcc dpkg-architecture -aarm64 -c make --no-print-directory -s -f debian/rules \
    --eval 'planimetro-pari-flags: ; @printf "%s\n" $(configure_flags)' planimetro-pari-flags >"$SCRATCH/flags.txt"
emulator=$(sed -n 's/^-DCMAKE_CROSSCOMPILING_EMULATOR=//p' "$SCRATCH/flags.txt")
[ -n "$emulator" ] || { cat "$SCRATCH/flags.txt"; echo "debian/rules gives the arm64 build no emulator" >&2; exit 1; }
IFS=';' read -r -a command <<<"$emulator"
aarch64-linux-gnu-gcc -static -O2 -x c -o "$SCRATCH/midr" - <<'END'
#include <stdio.h>
int main(void) {
    unsigned long midr;
    __asm__("mrs %0, midr_el1" : "=r"(midr));
    printf("%#lx\n", midr);
    return 0;
}
END
midr=$("${command[@]}" "$SCRATCH/midr")
# Implementer 0x41 (Arm), part number 0xd03 (Cortex-A53); variant and revision as qemu has them.
expect "the core of the arm64 build's tests (implementer and part of MIDR_EL1 $midr)" "0x41 0xd03" \
    "$(printf '%#x %#x' $((midr >> 24)) $(((midr >> 4) & 0xfff)))"
