#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The MSI installed silently (/qn), status 0, in the prefix that the msi_* checks look at.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
. "$checks/lib/common_msi.sh"
wine_prefix msi
msi_install_fresh "$msi"
