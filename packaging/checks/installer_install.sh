#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installer, run silently in a fresh prefix, which the installer_* checks look at after it.
# The installer and the uninstaller's copy of itself may outlive the command: wait for all.
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
wine_prefix installer
install_fresh
