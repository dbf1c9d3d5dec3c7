#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""How a web page starts its program, in the browser of ENGINE (browser.py): in a browser that
lacks the newer calls the start uses, it starts all the same, by the older ones.

Usage: start.py CHECK FOLDER   (FOLDER: the pages' folder, as the zip holds it)
       start.py --list         (the checks, one a line)
A check that asks what the engine cannot do exits with status 77, saying why."""

import sys

# Nothing written beside the sources: the module is read afresh each run.
sys.dont_write_bytecode = True
import browser


class Failed(Exception):
    pass


def starts_without_base64_of_its_own(folder):
    """With no Uint8Array.fromBase64, as in a browser older than 2025's, the program's code is
    decoded by atob, and each page holds its whole dialogue."""
    with browser.start() as driver:
        browser.only_in(driver, ('chromium',), 'a script before the page\'s own is given here only '
                                               'through Chromium\'s DevTools')
        driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument',
                               {'source': 'delete Uint8Array.fromBase64;'})
        for page, typed, last in (('planimetro.html', '2\n3\n5\n', "L'area calcolata e':7.5\n"),
                                  ('pari.html', '-3\n', 'il numero inserito è dispari\n'
                                                        'Premere un tasto per continuare . . . \n')):
            screen = browser.run_dialogue(driver, browser.file_url(folder / page), typed)
            if driver.execute_script('return typeof Uint8Array.fromBase64') != 'undefined':
                raise Failed('Uint8Array.fromBase64 is still there')
            if not screen.endswith(last):
                raise Failed(f'{page} without Uint8Array.fromBase64: {screen!r}')


CHECKS = {check.__name__: check for check in (starts_without_base64_of_its_own,)}


if __name__ == '__main__':
    browser.run_checks(CHECKS, __doc__, Failed)
