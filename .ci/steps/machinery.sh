#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The machinery's checks (CTest tests of the debug build, none needing root) pass, run by the
# docs' line for them as it stands.
set -Eeuo pipefail
cd "$(dirname "$0")/../.."
line=$(tools/doc-blocks.sh get docs/maintaining.md machinery)
echo "machinery: $line"
bash -c "$line" </dev/null
