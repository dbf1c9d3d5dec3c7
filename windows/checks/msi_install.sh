#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The MSI, installed by Wine's msiexec silently (/qn) in a fresh prefix, which the msi_* checks
# after it look at: it ends with status 0 and installs all that it holds.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
. "$checks/lib/common_msi.sh"
wine_prefix msi
msi_install_fresh "$msi"
