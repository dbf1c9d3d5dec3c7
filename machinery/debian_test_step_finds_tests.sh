#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The package build fails when its test step finds no test (the suite's tests gone, or debian/rules
# turning them off), and the nocheck build profile alone leaves the tests out.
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
# -Pnocheck without the nocheck option: the profile leaves GoogleTest out of the dependencies, so
# the suite's one more test, which fails wherever it runs, must be neither built nor run.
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
