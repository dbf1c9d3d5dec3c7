#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# LICENSE's MIT text is debian/copyright's Expat licence, with the same holder, and every source
# file names it in an SPDX line at its top.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
expect "the licence of debian/copyright's files" "Files: *
Copyright: $(sed -n 's/^Copyright (c) //p' LICENSE)
License: Expat" "$(awk -v RS= '/^Files: \*\n/' debian/copyright)"
# DEP-5 folds the text one space in, with a lone dot for an empty line.
expect "debian/copyright's Expat text" "$(sed '1,4d; s/^$/./; s/^/ /' LICENSE)" \
    "$(awk -v RS= '/^License: Expat\n/' debian/copyright | sed 1d)"
expect "LICENSE's title" "MIT License" "$(head -n 1 LICENSE)"
missing=$(git ls-files -- '*.cpp' '*.hpp' '*.sh' '*.py' '*.cmake' '*.cmake.in' '*.rc.in' '*.1.in' '*.nsi' '*.wxs' \
        '*.html.in' '*.js.in' CMakeLists.txt '*/CMakeLists.txt' debian/rules 'debian/tests/*' '.ci/*' |
    while read -r file; do head -n 3 "$file" | grep -qE 'SPDX-License-Identifier: MIT( |$)' || echo "$file"; done)
expect "the source files without an SPDX line for MIT" "" "$missing"
