#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Runs a program's web page as the dialogue tables run a program: what comes on standard input
is typed into the page in headless Chromium as a user types it, and what the page's terminal
shows at the end is written to standard output, as UTF-8.

Usage: pagina.py [--http] PAGE.html   (--http: served by a local static server, not as a file)"""

import pathlib
import sys

# Nothing written beside the sources: the module is read afresh each run.
sys.dont_write_bytecode = True
import browser


def main():
    arguments = sys.argv[1:]
    over_http = arguments[:1] == ['--http']
    if over_http:
        arguments = arguments[1:]
    if len(arguments) != 1:
        sys.exit(__doc__.split('\n\n')[1])
    page = pathlib.Path(arguments[0])
    typed = sys.stdin.buffer.read().decode('utf-8')
    with browser.chromium() as driver:
        if over_http:
            with browser.served(page.parent) as (address, _):
                shown = browser.run_dialogue(driver, address + page.name, typed)
        else:
            shown = browser.run_dialogue(driver, browser.file_url(page), typed)
    sys.stdout.buffer.write(shown.encode('utf-8'))


if __name__ == '__main__':
    main()
