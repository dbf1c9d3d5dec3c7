#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""What a web page costs: its size, plain and gzipped, and in headless Chromium the time from
the navigation to the first line on the screen and to the end of a whole dialogue, answers
typed as soon as the page asks; the median and the slowest of RUNS runs, each in a fresh tab
of one browser. Then, with the processor slowed six times as on a cheap Chromebook, the first
line against the floor: the same page with no program, whose inline script writes the same
first lines, the two loaded in turn; the ratio of their medians is what the program's start
costs. A benchmark to read, not a test: it passes or fails nothing.

Usage: bench/web.py [FOLDER [RUNS]]   (FOLDER: the pages' folder; by default the web preset's)"""

import gzip
import pathlib
import re
import statistics
import sys
import tempfile

here = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(here.parent / 'web' / 'tests'))
# Nothing written beside the sources: the module is read afresh each run.
sys.dont_write_bytecode = True
import browser  # noqa: E402
import json  # noqa: E402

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
SLOWER = 6


def floor(page, first_lines, folder):
    """The page with no program: its scripts gone, one inline script writes its first lines."""
    html = re.sub(r'<script>.*?</script>\n', '', page.read_text(encoding='utf-8'), flags=re.S)
    script = '<script>document.getElementById("schermo").textContent = %s;</script>\n' % json.dumps(first_lines)
    plain = folder / ('floor-' + page.name)
    plain.write_text(html.replace('</body>', script + '</body>'), encoding='utf-8')
    return plain


def first_line(driver, url):
    driver.get(url)
    browser.wait_for(driver, 'the first line', lambda d: d.execute_script('return window.primariga'))
    return driver.execute_script('return window.primariga')


def main():
    arguments = sys.argv[1:]
    folder = pathlib.Path(arguments[0]) if arguments else None
    runs = int(arguments[1]) if len(arguments) > 1 else 20
    if folder is None:
        folder = next((here.parent / 'build' / 'web').glob('planimetro-pari-*-web'), None)
        if folder is None:
            sys.exit('web.py: no pages: run `cmake --workflow --preset web` first, or name their folder')
    with browser.start(engine='chromium') as driver, tempfile.TemporaryDirectory() as scratch:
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
            driver.get(browser.file_url(folder / page))
            browser.wait_for_state(driver, ('riga',))
            plain = browser.file_url(floor(folder / page, browser.screen(driver), pathlib.Path(scratch)))
            driver.execute_cdp_cmd('Emulation.setCPUThrottlingRate', {'rate': SLOWER})
            slowed, floored = [], []
            for _ in range(runs):
                slowed.append(first_line(driver, browser.file_url(folder / page)))
                floored.append(first_line(driver, plain))
            driver.execute_cdp_cmd('Emulation.setCPUThrottlingRate', {'rate': 1})
            print(f'{page}: {SLOWER} times slower, first line {statistics.median(slowed):.0f} ms '
                  f'(slowest {max(slowed):.0f}) against {statistics.median(floored):.0f} ms '
                  f'(slowest {max(floored):.0f}) for the same lines with no program: '
                  f'{statistics.median(slowed) / statistics.median(floored):.2f} times the floor')

if __name__ == '__main__':
    main()
