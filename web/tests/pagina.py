#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Runs a program's web page as the dialogue tables run a program: what comes on standard input
is typed into the page in a browser (browser.py) as a user types it, and what the page's terminal
shows at the end is written to standard output, as UTF-8.

Usage: pagina.py [--engine ENGINE] [--browsers SOCKET] [--http] PAGE.html
  --engine: chromium, webkit or firefox (browser.py), by default ENGINE's in the environment
  --browsers: in a browser that the keeper at SOCKET holds (browsers.py), not one of its own
  --http: served by a local static server, not opened as a file"""

import pathlib
import sys

# Nothing written beside the sources: the module is read afresh each run.
sys.dont_write_bytecode = True


# As browser.py names them; it is not read when a keeper holds the browsers.
ENGINES = ('chromium', 'webkit', 'firefox')


def main():
    arguments = sys.argv[1:]
    engine = None
    if arguments[:1] == ['--engine'] and len(arguments) > 1:
        engine, arguments = arguments[1], arguments[2:]
        if engine not in ENGINES:
            sys.exit(f'pagina.py: the engines are {", ".join(ENGINES)}, not {engine}')
    keeper = None
    if arguments[:1] == ['--browsers'] and len(arguments) > 1:
        keeper, arguments = arguments[1], arguments[2:]
    over_http = arguments[:1] == ['--http']
    if over_http:
        arguments = arguments[1:]
    if len(arguments) != 1:
        sys.exit(__doc__.split('\n\n')[1])
    page = pathlib.Path(arguments[0])
    typed = sys.stdin.buffer.read().decode('utf-8')
    if keeper:
        # Selenium is the keeper's: a case asks it, and starts nothing of its own.
        import browsers
        sys.stdout.buffer.write(browsers.dialogue(keeper, page, over_http, typed).encode('utf-8'))
        return
    import browser
    with browser.start(engine=engine) as driver:
        shown = browser.dialogue_of_page(driver, page, over_http, typed)
    sys.stdout.buffer.write(shown.encode('utf-8'))


if __name__ == '__main__':
    main()
