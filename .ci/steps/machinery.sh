#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The machinery's checks (CTest tests of the debug build, none needing root) pass, run by the
# docs' line for them as it stands.
set -Eeuo pipefail
cd "$(dirname "$0")/../.."
# The checks configure the web preset too, whose tests need the npm packages that the docs' web
# install puts beside them, as it did for the reader of the line.
npm ci --prefix web/tests --no-audit --no-fund
line=$(tools/doc-blocks.sh get docs/maintaining.md machinery)
echo "machinery: $line"
bash -c "$line" </dev/null
