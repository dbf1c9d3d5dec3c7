#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The machinery's checks pass: tools missing, other builds, presets, the release, the docs' lines.
# They are CTest tests of the debug build (machinery/), none of which needs root, run by
# the docs' line for them, as it stands, after the debug workflow.
# Usage: .ci/steps/machinery.sh
set -Eeuo pipefail
cd "$(dirname "$0")/../.."
line=$(tools/doc-blocks.sh get docs/maintaining.md machinery)
echo "machinery: $line"
bash -c "$line" </dev/null
