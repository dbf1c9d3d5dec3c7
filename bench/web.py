#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""What a web page costs: its size, plain and gzipped, and in headless Chromium the time from
the navigation to the first line on the screen and to the end of a whole dialogue, answers
typed as soon as the page asks; the median and the slowest of RUNS runs, each in a fresh tab
of one browser. A benchmark to read, not a test: it passes or fails nothing.

Usage: bench/web.py [FOLDER [RUNS]]   (FOLDER: the pages' folder; by default the web preset's)"""

import gzip
import pathlib
import statistics
import sys

here = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(here.parent / 'web' / 'tests'))
# Nothing written beside the sources: the module is read afresh each run.
sys.dont_write_bytecode = True
import browser  # noqa: E402

# The first text of the terminal, noted as the page shows it, in milliseconds from the navigation.
FIRST_LINE = """
new MutationObserver(function (changes, observer) {
  if (document.getElementById('schermo')?.textContent) {
    window.primariga = performance.now();
    observer.disconnect();
  }
}).observe(document, {childList: true, subtree: true, characterData: true});
"""

DIALOGUES = {'planimetro.html': '2\n3\n5\n', 'pari.html': '-3\n'}


def main():
    arguments = sys.argv[1:]
    folder = pathlib.Path(arguments[0]) if arguments else None
    runs = int(arguments[1]) if len(arguments) > 1 else 20
    if folder is None:
        folder = next((here.parent / 'build' / 'web').glob('planimetro-pari-*-web'), None)
        if folder is None:
            sys.exit('web.py: no pages: run `cmake --workflow --preset web` first, or name their folder')
    with browser.chromium() as driver:
        driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': FIRST_LINE})
        for page, typed in DIALOGUES.items():
            data = (folder / page).read_bytes()
            first, whole = [], []
            for _ in range(runs):
                browser.run_dialogue(driver, browser.file_url(folder / page), typed)
                first.append(driver.execute_script('return window.primariga'))
                whole.append(driver.execute_script('return performance.now()'))
            print(f'{page}: {len(data) / 1000:.1f} kB, {len(gzip.compress(data, 9)) / 1000:.1f} kB gzipped; '
                  f'first line {statistics.median(first):.0f} ms (slowest {max(first):.0f}), '
                  f'whole dialogue {statistics.median(whole):.0f} ms (slowest {max(whole):.0f}), {runs} runs')


if __name__ == '__main__':
    main()
