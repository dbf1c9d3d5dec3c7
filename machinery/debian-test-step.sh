#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# dpkg-buildpackage's test step fails the package build when it finds no test: here with the
# suite's tests gone, and with debian/rules turning the tests off in a build that should run
# them. (CI's clean-root step holds a normal build to running and passing them.)
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
while read -r name file script; do
    source=$SCRATCH/$name/planimetro-pari
    mkdir -p "$source"
    git archive HEAD | tar -x -C "$source"
    sed -i "$script" "$source/$file"
    ! cmp -s "$file" "$source/$file" || { echo "the fault '$script' changed nothing in $file" >&2; exit 1; }
    fails "the package build with $name" "$SCRATCH/$name.log" \
        sh -c 'cd "$1" && DEB_BUILD_OPTIONS=parallel=$2 dpkg-buildpackage -us -uc -b' sh "$source" "$CMAKE_BUILD_PARALLEL_LEVEL"
    expect_in "the package build with $name" "No tests were found!!!" "$SCRATCH/$name.log"
    expect_in "the package build with $name" "override_dh_auto_test] Error" "$SCRATCH/$name.log"
    rm -rf "${SCRATCH:?}/$name"
done <<'END'
no_tests tests/CMakeLists.txt 1i return()
tests_off debian/rules s/^ifneq (\$(nocheck)\$(skip_tests),)$/ifeq ($(nocheck)$(skip_tests),)/
END
