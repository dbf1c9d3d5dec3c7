#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The programs that the MSI installed pass the dialogue tables.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
wine_prefix msi
dialogue_tables "$(unix_installed)/planimetro.exe" "$(unix_installed)/pari.exe"
