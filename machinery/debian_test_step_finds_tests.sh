#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# dpkg-buildpackage's test step fails the package build when it finds no test: here with the
# suite's tests gone, and with debian/rules turning the tests off in a build that should run
# them. (CI's clean-root step holds a normal build to running and passing them.) And the nocheck
# build profile alone leaves the tests out.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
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
# -Pnocheck, without the nocheck option, builds no test (the profile leaves GoogleTest out of
# the build's dependencies) and runs none: here of a suite with one more test, which fails
# wherever it runs.
source=$SCRATCH/profile/planimetro-pari
mkdir -p "$source"
git archive HEAD | tar -x -C "$source"
sed -i '1i add_test(NAME the_tests_ran COMMAND false)' "$source/tests/CMakeLists.txt"
(cd "$source" && DEB_BUILD_OPTIONS=parallel=$CMAKE_BUILD_PARALLEL_LEVEL dpkg-buildpackage -us -uc -b -Pnocheck) \
    >"$SCRATCH/profile.log" 2>&1 || { tail -n 40 "$SCRATCH/profile.log"; echo "the package build with -Pnocheck failed" >&2; exit 1; }
if grep -F the_tests_ran "$SCRATCH/profile.log"; then
    echo "the package build with -Pnocheck made or ran the tests" >&2
    exit 1
fi
expect "BUILD_TESTING of the package build with -Pnocheck" OFF \
    "$(cache_entry "$source/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)" BUILD_TESTING)"
