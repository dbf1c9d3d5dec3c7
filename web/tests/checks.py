#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""What only the web pages have, each a check of its own, in headless Chromium as a user meets it.

Usage: checks.py CHECK FOLDER   (FOLDER: the pages' folder, as the zip holds it)
       checks.py --list         (the checks, one a line)
ENGINE in the environment names the browser's engine (browser.py); a check that asks what the
engine cannot do exits with status 77, saying why. With SCREENSHOTS=DIR in the environment, each
check keeps pictures of the pages it saw there."""

import functools
import http.server
import json
import os
import pathlib
import sys
import threading
import time

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

# Nothing written beside the sources: the module is read afresh each run.
sys.dont_write_bytecode = True
import browser

PROMPT = 'Premere un tasto per continuare . . . '
OPENING = ("Benvenuto\nQuesto proramma calcola l'area di figure geometriche\n"
           "Digita 1 se vuoi calcolare l'area di un quadrato\nDigita 2 se vuoi calcolare l'area di un triangolo\n")


# Longer than the page's time of a double tap, after which Ricomincia takes a press.
DELIBERATE = 1.0


class Failed(Exception):
    pass


def expect(condition, what):
    if not condition:
        raise Failed(what)


def keep(driver, name):
    folder = os.environ.get('SCREENSHOTS')
    if folder:
        pathlib.Path(folder).mkdir(parents=True, exist_ok=True)
        driver.save_screenshot(str(pathlib.Path(folder) / f'web-{name}.png'))


def waits(driver):
    return driver.execute_script('return document.body.dataset.attese')


def focused(driver):
    return driver.execute_script('return document.activeElement && document.activeElement.id')


def shown(driver, element):
    return driver.execute_script(f"return !document.getElementById('{element}').hidden")


def to_the_pause(driver, url, number='7'):
    driver.get(url)
    browser.wait_for_state(driver, ('riga',))
    browser.type_line(driver, number, 'enter')
    browser.wait_for_state(driver, ('tasto',))
    # The prompt stands on the screen while the pause waits, with no end of line after it.
    expect(browser.screen(driver).endswith(PROMPT), f'the pause waits with its prompt on the screen: '
                                                    f'{browser.screen(driver)!r}')


def ended_by_one_key(driver):
    browser.wait_for_state(driver, ('fine',), timeout=5)
    screen = browser.screen(driver)
    expect(screen.endswith(PROMPT + '\n'), f'after the key, the pause ends its line: {screen!r}')
    expect(shown(driver, 'fine') and driver.find_element('id', 'fine').text == 'Programma terminato.',
           'the end is said: "Programma terminato."')


def pause_takes_one_key(folder):
    """The pause shows its prompt and ends on one key, with no Enter; a modifier alone is no key,
    and the key is not echoed."""
    with browser.chromium() as driver:
        to_the_pause(driver, browser.file_url(folder / 'pari.html'))
        keep(driver, 'pari-pause')
        for modifier in (Keys.SHIFT, Keys.CONTROL, Keys.ALT):
            browser.press(driver, modifier)
        time.sleep(0.3)
        expect(browser.state(driver) == 'tasto', 'Shift, Ctrl or Alt alone leaves the pause waiting')
        browser.press(driver, 'x')
        ended_by_one_key(driver)
        expect('x' not in browser.screen(driver).split(PROMPT)[-1], 'the key that ends the pause is not echoed')
        keep(driver, 'pari-end')


def pause_takes_a_tap(folder):
    """On a phone, a tap on the page ends the pause, and so does a letter of its keyboard that
    comes as text with no key of its own."""
    with browser.chromium(width=360, height=740, mobile=True) as driver:
        to_the_pause(driver, browser.file_url(folder / 'pari.html'), '-3')
        browser.tap(driver, 'schermo')
        ended_by_one_key(driver)
        keep(driver, 'pari-phone')
        time.sleep(DELIBERATE)
        browser.tap(driver, 'ricomincia')
        browser.wait_for_state(driver, ('riga',))
        browser.type_line(driver, '4', 'enter')
        browser.wait_for_state(driver, ('tasto',))
        browser.insert_text(driver, 'a')
        ended_by_one_key(driver)


def restart_runs_the_dialogue_again(folder):
    """At the end the focus is on the end's message, and Tab takes it to "Ricomincia"; pressed, it
    starts the program afresh: a screen of its own, and a dialogue that goes as the first did,
    typed-ahead answers too."""
    with browser.chromium() as driver:
        first = browser.run_dialogue(driver, browser.file_url(folder / 'planimetro.html'), '1\n4\n')
        expect(first == OPENING + '1\nInserisci lato\n4\nL\'area calcolata e\':16\n', f'the first run: {first!r}')
        expect(focused(driver) == 'fine', f'the focus is on the end at the end, not on {focused(driver)!r}')
        keep(driver, 'planimetro-end')
        time.sleep(DELIBERATE)
        browser.press(driver, Keys.TAB)
        expect(focused(driver) == 'ricomincia', f'Tab goes to Ricomincia, not to {focused(driver)!r}')
        browser.activate(driver)
        browser.wait_for_state(driver, ('riga',))
        expect(browser.screen(driver) == OPENING, f'the screen starts again: {browser.screen(driver)!r}')
        expect(not shown(driver, 'fine') and not shown(driver, 'ricomincia'), 'the end and its button are gone')
        expect(focused(driver) == 'risposta', 'the focus is back on the line')
        browser.type_line(driver, '2 3 5', 'enter')
        browser.wait_for_state(driver, ('fine',))
        again = browser.screen(driver)
        expect(again == OPENING + "2 3 5\nInserisci base\nInserisci altezza\nL'area calcolata e':7.5\n",
               f'the second run, typed ahead: {again!r}')


def the_enter_that_ends_does_not_restart(folder):
    """The Enter that ends the dialogue, and one held down after it, do not start it again."""
    with browser.chromium() as driver:
        driver.get(browser.file_url(folder / 'planimetro.html'))
        browser.wait_for_state(driver, ('riga',))
        browser.type_line(driver, '1', 'enter')
        browser.wait_for_state(driver, ('riga',))
        before = waits(driver)
        field = browser.answer(driver)
        field.send_keys('5')
        if driver.engine != 'chromium':
            # A key held down, repeating, is given only through Chromium's DevTools.
            print(f'{driver.engine}: one Enter, not held: a repeating key is given only through Chromium\'s DevTools')
            field.send_keys(Keys.ENTER)
        # Enter pressed and held: the key goes down, repeats, and comes up.
        for repeat in (False, True, True) if driver.engine == 'chromium' else ():
            driver.execute_cdp_cmd('Input.dispatchKeyEvent', {
                'type': 'rawKeyDown' if not repeat else 'keyDown', 'key': 'Enter', 'code': 'Enter',
                'windowsVirtualKeyCode': 13, 'autoRepeat': repeat, 'text': '\r' if repeat else ''})
            if not repeat:
                driver.execute_cdp_cmd('Input.dispatchKeyEvent', {'type': 'char', 'key': 'Enter', 'text': '\r'})
        if driver.engine == 'chromium':
            driver.execute_cdp_cmd('Input.dispatchKeyEvent', {'type': 'keyUp', 'key': 'Enter', 'code': 'Enter',
                                                              'windowsVirtualKeyCode': 13})
        browser.wait_for_state(driver, ('fine',))
        time.sleep(0.5)
        expect(browser.state(driver) == 'fine' and waits(driver) == before,
               f'the dialogue stays ended: {browser.state(driver)!r}, {browser.screen(driver)!r}')
        expect(browser.screen(driver).endswith("5\nL'area calcolata e':25\n"), browser.screen(driver))
        expect(focused(driver) == 'fine', "the end's message has the focus")


def browsers_own(url):
    """Whether an address is one of the browser's own pages, not a page's."""
    return url.startswith(('chrome:', 'chrome-untrusted:', 'devtools:'))


def asks_nothing_of_the_network(folder):
    """Opened from a file with the browser's network cut off, each page holds its whole dialogue,
    and the browser saw no request but for the page itself. Firefox's network cannot be cut off
    here, and it tells of no request for a file: there each page must ask for nothing at all."""
    with browser.chromium() as driver:
        if driver.engine == 'firefox':
            print('firefox: the network is not cut off; the requests are those Firefox tells of')
            driver.ask('asked')
        else:
            driver.execute_cdp_cmd('Network.enable', {})
            driver.execute_cdp_cmd('Network.emulateNetworkConditions', {
                'offline': True, 'latency': 0, 'downloadThroughput': -1, 'uploadThroughput': -1})
            driver.get_log('performance')
        for page, typed, last in (('planimetro.html', '2\n3\n5\n', "L'area calcolata e':7.5\n"),
                                  ('pari.html', '8\n', 'il numero inserito è pari\n' + PROMPT + '\n'),
                                  ('index.html', None, None)):
            url = browser.file_url(folder / page)
            if typed is None:
                driver.get(url)
                time.sleep(0.3)
            else:
                screen = browser.run_dialogue(driver, url, typed)
                expect(screen.endswith(last), f'{page} offline: {screen!r}')
            if driver.engine == 'firefox':
                # Firefox tells of the page's inline icons too, which are in the page itself.
                asked = [address for address in driver.ask('asked') if not address.startswith('data:image/')]
                expect(asked == [], f'{page} asks for {asked}')
                continue
            requests = [json.loads(entry['message'])['message'] for entry in driver.get_log('performance')]
            # The browser's own pages and what they ask for are not the page's: its new tab, as it
            # starts, reads chrome:// addresses and, from a frame of chrome-untrusted://, asks for
            # chrome-untrusted://new-tab-page/one-google-bar, now and then after the page's load.
            # The program's code is inline and decoded by the page, with no data: address to read.
            asked = sorted({event['params']['request']['url'][:100] for event in requests
                            if event['method'] == 'Network.requestWillBeSent'
                            and not browsers_own(event['params']['request']['url'])
                            and not browsers_own(event['params'].get('documentURL', ''))})
            expect(asked == [url], f'{page} asks for {asked}, not only for itself')


def works_offline_once_served(folder):
    """Served from a web space, the folder is an app that installs (Chromium finds nothing
    missing), and its service worker keeps every page: with the server gone, each still runs."""
    with browser.chromium() as driver:
        with browser.served(folder) as (address, server):
            driver.get(address + 'index.html')
            browser.wait_for(driver, 'the service worker to be in charge', lambda d: d.execute_script(
                'return navigator.serviceWorker.controller !== null'), timeout=20)
            if driver.engine == 'chromium':
                errors = driver.execute_cdp_cmd('Page.getInstallabilityErrors', {})['installabilityErrors']
                expect(errors == [], f'Chromium would install the app: {errors}')
            else:
                print(f'{driver.engine}: whether the app installs is asked only of Chromium\'s DevTools')
            manifest = driver.execute_async_script(
                "const done = arguments[0]; fetch('manifest.webmanifest').then(r => r.json()).then(done)")
            expect(manifest['lang'] == 'it' and manifest['start_url'] == 'index.html', manifest)
            keep(driver, 'index')
        # The server is gone: a request to it could not be answered.
        for page, typed, last in (('planimetro.html', '1\n-3\n', "L'area calcolata e':9\n"),
                                  ('pari.html', '7\n', 'il numero inserito è dispari\n' + PROMPT + '\n')):
            screen = browser.run_dialogue(driver, address + page, typed)
            expect(screen.endswith(last), f'{page} offline, from the cache: {screen!r}')
        driver.get(address + 'index.html')
        expect('planimetro e pari' in driver.title, 'the index, offline, from the cache')


def luminance(colour):
    channels = [int(part) / 255 for part in colour[colour.index('(') + 1:colour.index(')')].split(',')[:3]]
    linear = [c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4 for c in channels]
    return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]


def contrast(a, b):
    light, dark = sorted((luminance(a), luminance(b)), reverse=True)
    return (light + 0.05) / (dark + 0.05)


def fits_a_phone_and_the_dark(folder):
    """On a 360-pixel phone a long line wraps and nothing scrolls sideways, the page is Italian,
    its terminal a polite live region with a labelled line, and in the light and the dark scheme
    text and labels stand out from the background (WCAG's 4.5:1)."""
    with browser.chromium(width=360, height=740, mobile=True) as driver:
        screen = browser.run_dialogue(driver, browser.file_url(folder / 'planimetro.html'), '2\n-2147483648\n-2147483648\n')
        expect(screen.endswith("L'area calcolata e':2.30584e+18\n"), screen)
        width, window = driver.execute_script(
            'return [document.documentElement.scrollWidth, document.documentElement.clientWidth]')
        if driver.engine == 'webkit' and window > 360:
            # MiniBrowser's window is no narrower than its toolbar.
            print(f'webkit: the narrowest window is {window} pixels wide, not 360')
        else:
            expect(window <= 360, f'the phone is {window} pixels wide, not 360')
        expect(width <= window, f'the page is {width} pixels wide on a {window}-pixel phone')
        keep(driver, 'planimetro-phone')
        facts = driver.execute_script("""
            const pre = document.getElementById('schermo');
            const input = document.getElementById('risposta');
            return [document.documentElement.lang, pre.getAttribute('role'), pre.getAttribute('aria-live'),
                    input.labels.length, document.getElementById('etichetta').textContent];""")
        expect(facts[:4] == ['it', 'log', 'polite', 1], f'language, live region, label: {facts}')
        expect(facts[4] != '', 'the line has a label')
    for scheme in ('light', 'dark'):
        with browser.chromium(dark=scheme == 'dark') as driver:
            if driver.engine == 'chromium':
                driver.execute_cdp_cmd('Emulation.setEmulatedMedia', {
                    'features': [{'name': 'prefers-color-scheme', 'value': scheme}]})
            driver.get(browser.file_url(folder / 'pari.html'))
            browser.wait_for_state(driver, ('riga',))
            colours = driver.execute_script("""
                const style = e => getComputedStyle(document.querySelector(e));
                return [style('html').backgroundColor, style('pre').color, style('label').color];""")
            dark = luminance(colours[0]) < 0.2
            expect(dark == (scheme == 'dark'), f'the {scheme} scheme has a {"dark" if dark else "light"} background')
            for what, colour in (('text', colours[1]), ('label', colours[2])):
                expect(contrast(colour, colours[0]) >= 4.5, f'{scheme}: the {what} stands out: {colour} on {colours[0]}')
            keep(driver, f'pari-{scheme}')


def after_the_end(driver, keys):
    """Presses each of `keys` at the end of a dialogue, where the focus is, and fails if any of
    them started the program again or took the result off the screen."""
    before = browser.screen(driver)
    count = waits(driver)
    for key in keys:
        browser.press(driver, key)
        time.sleep(0.2)
    time.sleep(0.3)
    expect(browser.state(driver) == 'fine' and waits(driver) == count and browser.screen(driver) == before,
           f'{keys!r} after the end leave it as it was: {browser.state(driver)!r}, {browser.screen(driver)!r}')
    expect(shown(driver, 'fine') and shown(driver, 'ricomincia'), 'the end and Ricomincia are still shown')


def the_result_stays_after_more_keys(folder):
    """An Enter or a Space after the last answer or after the pause's key (pressed twice, a key
    that bounces, the habit of the pause) leaves the result on the screen: starting again takes
    Ricomincia itself, a Tab away or a click. On a phone, the second tap of a double tap that
    ends the pause, landing on Ricomincia where the line was, does not press it."""
    with browser.chromium() as driver:
        browser.run_dialogue(driver, browser.file_url(folder / 'planimetro.html'), '1\n4\n')
        after_the_end(driver, (Keys.ENTER, Keys.SPACE, Keys.ENTER))
        expect(browser.screen(driver).endswith("4\nL'area calcolata e':16\n"), browser.screen(driver))
        to_the_pause(driver, browser.file_url(folder / 'pari.html'))
        browser.press(driver, Keys.ENTER)
        ended_by_one_key(driver)
        after_the_end(driver, (Keys.ENTER, Keys.SPACE))
        expect(browser.screen(driver).endswith('il numero inserito è dispari\n' + PROMPT + '\n'), browser.screen(driver))
        # The deliberate way: Tab to Ricomincia, and Enter.
        time.sleep(DELIBERATE)
        browser.press(driver, Keys.TAB)
        expect(focused(driver) == 'ricomincia', f'Tab from the end reaches Ricomincia, not {focused(driver)!r}')
        browser.activate(driver)
        browser.wait_for_state(driver, ('riga',))
        expect(not browser.screen(driver).endswith(PROMPT + '\n'), 'Ricomincia pressed starts again')
    with browser.chromium(width=360, height=340, mobile=True) as driver:
        to_the_pause(driver, browser.file_url(folder / 'pari.html'))
        browser.tap(driver, 'risposta')
        ended_by_one_key(driver)
        before, ended = browser.screen(driver), time.monotonic()
        browser.tap(driver, 'ricomincia')
        tapped = time.monotonic() - ended
        expect(tapped < 0.5, f'the second tap came {tapped:.2f} s after the end, too late to be one of a double tap')
        time.sleep(0.3)
        expect(browser.state(driver) == 'fine' and browser.screen(driver) == before,
               f'a double tap at the pause leaves the end: {browser.state(driver)!r}, {browser.screen(driver)!r}')
        time.sleep(DELIBERATE)
        browser.tap(driver, 'ricomincia')
        browser.wait_for_state(driver, ('riga',))


# Which parts of the page are outside the viewport: the terminal's text from offset `da` on (but
# for its last end of line, which stands after the line), and the elements named, each by its
# bounding rectangles.
OUT_OF_VIEW = """
    const [da, nomi] = arguments;
    const schermo = document.getElementById('schermo');
    const range = document.createRange();
    const walker = document.createTreeWalker(schermo, NodeFilter.SHOW_TEXT);
    const fine = schermo.textContent.replace(/\\n$/, '').length;
    let contati = 0, inizio = false, nodo;
    while ((nodo = walker.nextNode())) {
        const lunghezza = nodo.data.length;
        if (!inizio && contati + lunghezza >= da) { range.setStart(nodo, da - contati); inizio = true; }
        if (contati + lunghezza >= fine) { range.setEnd(nodo, fine - contati); break; }
        contati += lunghezza;
    }
    const fuori = [];
    const vede = r => r.top >= -0.5 && r.left >= -0.5 && r.bottom <= innerHeight + 0.5 && r.right <= innerWidth + 0.5;
    if (inizio && da < fine) {
        for (const r of range.getClientRects()) {
            if (!vede(r)) fuori.push('text ' + JSON.stringify(range.toString().slice(0, 40)) + ' at ' + Math.round(r.top));
        }
    }
    for (const nome of nomi) {
        const r = document.getElementById(nome).getBoundingClientRect();
        if (!vede(r)) fuori.push(nome + ' at ' + Math.round(r.top) + '..' + Math.round(r.bottom));
    }
    return fuori.length ? fuori.concat(['viewport ' + innerWidth + 'x' + innerHeight]) : [];
"""

# How many rows of the screen the text `arguments[0]` takes, at the screen's end.
PROMPT_ROWS = """
    const schermo = document.getElementById('schermo');
    const nodo = schermo.lastChild;
    const da = nodo.data.lastIndexOf(arguments[0]);
    const range = document.createRange();
    range.setStart(nodo, da);
    range.setEnd(nodo, da + arguments[0].length);
    return new Set([...range.getClientRects()].filter(r => r.width > 0).map(r => Math.round(r.bottom))).size;
"""


def in_view(driver, since, elements, what):
    outside = driver.execute_script(OUT_OF_VIEW, since, elements)
    expect(outside == [], f'{what}: out of view: {outside}')


def held_in_view(driver, url, typed, ending):
    """Holds a dialogue, and at each wait sees what the program wrote since the last one (the
    echo of the answer with it) and the line to type in within the viewport; at the end the
    last line, the end's message and Ricomincia."""
    driver.get(url)
    since = 0
    while True:
        now = browser.wait_for_state(driver, ('riga', 'tasto', 'fine'))
        count = waits(driver)
        if now == 'fine':
            text = browser.screen(driver)
            in_view(driver, text.rstrip('\n').rfind('\n') + 1, ['fine', 'ricomincia'], 'at the end')
            keep(driver, ending)
            return
        in_view(driver, since, ['risposta'], f'at wait {count}')
        if now == 'tasto':
            keep(driver, ending.replace('end', 'pause'))
            rows = driver.execute_script(PROMPT_ROWS, PROMPT.rstrip())
            expect(rows == 1, f"the pause's prompt stands whole on one row, not on {rows}")
        since = len(browser.screen(driver))
        if now == 'tasto':
            browser.press(driver, 'x')
        else:
            line, typed = typed.split('\n', 1)
            browser.type_line(driver, line, 'enter')
        browser.wait_for(driver, 'the page to take what was typed',
                         lambda d: waits(d) != count or browser.state(d) == 'fine')


def prompts_and_the_line_stay_in_view(folder):
    """On a phone with its keyboard open (a 360 by 340 view) every new prompt and the line to type
    in are in view when the program waits, the pause's prompt too, and the result at the end; on
    a desktop, Enter held at a prompt keeps the line in view."""
    with browser.chromium(width=360, height=340, mobile=True) as driver:
        held_in_view(driver, browser.file_url(folder / 'planimetro.html'), '2\n3\n5\n', 'planimetro-phone-end')
        held_in_view(driver, browser.file_url(folder / 'pari.html'), '7\n', 'pari-phone-end')
    with browser.chromium(width=800, height=600) as driver:
        driver.get(browser.file_url(folder / 'planimetro.html'))
        browser.wait_for_state(driver, ('riga',))
        for _ in range(40):
            count, since = waits(driver), len(browser.screen(driver))
            browser.press(driver, Keys.ENTER)
            browser.wait_for(driver, 'the next wait', lambda d: waits(d) != count)
        in_view(driver, since, ['risposta'], 'after 40 Enters at the menu')


def lines(text):
    return text.splitlines(keepends=True)


def nodes(driver):
    """The live region's child nodes: each one's type and text."""
    return driver.execute_script(
        "return [...document.getElementById('schermo').childNodes].map(n => [n.nodeType, n.textContent])")


def the_live_region_gets_whole_lines(folder):
    """The live region gets whole lines, each a node of its own, as it is complete, and a prompt
    with no end of line when the program waits at it: a screen reader reads each line once and
    whole, the verdict too, not letter by letter."""
    with browser.chromium() as driver:
        to_the_pause(driver, browser.file_url(folder / 'pari.html'))
        for when in ('at the pause', 'at the end'):
            shown_nodes = nodes(driver)
            expect(shown_nodes == [[3, line] for line in lines(browser.screen(driver))],
                   f'{when}, one text node a line: {shown_nodes}')
            browser.press(driver, 'x')
            browser.wait_for_state(driver, ('fine',))
        screen = browser.run_dialogue(driver, browser.file_url(folder / 'planimetro.html'), '2 3\n5\n')
        expect(nodes(driver) == [[3, line] for line in lines(screen)], f'planimetro: {nodes(driver)}')


def typing_reaches_the_line_after_a_click_or_tab(folder):
    """Keys typed while the program waits for a line reach it wherever the focus went: after a
    click on the text, and after Tab took the focus to the link."""
    with browser.chromium() as driver:
        driver.get(browser.file_url(folder / 'planimetro.html'))
        browser.wait_for_state(driver, ('riga',))
        driver.find_element('id', 'schermo').click()
        expect(focused(driver) != 'risposta', 'the click took the focus from the line')
        count = waits(driver)
        browser.press(driver, '1')
        browser.press(driver, Keys.ENTER)
        browser.wait_for(driver, 'the answer typed after a click', lambda d: waits(d) != count)
        expect(browser.screen(driver) == OPENING + '1\nInserisci lato\n', browser.screen(driver))
        ActionChains(driver).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()
        expect(focused(driver) != 'risposta', 'Shift+Tab took the focus from the line')
        browser.press(driver, '4')
        browser.press(driver, Keys.ENTER)
        browser.wait_for_state(driver, ('fine',))
        expect(browser.screen(driver) == OPENING + "1\nInserisci lato\n4\nL'area calcolata e':16\n",
               browser.screen(driver))


def ctrl_d_ends_the_input_in_either_case(folder):
    """Ctrl-D ends the input whether the letter comes small or capital (Shift or Caps Lock held):
    at pari's empty line, the number is 0 and even."""
    for letter in ('d', 'D'):
        with browser.chromium() as driver:
            driver.get(browser.file_url(folder / 'pari.html'))
            browser.wait_for_state(driver, ('riga',))
            ActionChains(driver).key_down(Keys.CONTROL).send_keys(letter).key_up(Keys.CONTROL).perform()
            browser.wait_for_state(driver, ('tasto',), timeout=5)
            expect(browser.screen(driver).endswith('0\nil numero inserito è pari\n' + PROMPT),
                   f'Ctrl-{letter}: {browser.screen(driver)!r}')


def paste(driver, text, into_the_line):
    """Pastes `text` as a user does: copied from a text area of the test's own with Ctrl-A and
    Ctrl-C, then Ctrl-V into the line, or where the focus fell when the text area went."""
    driver.execute_script("const t = document.createElement('textarea'); t.id = 'appunti'; t.value = arguments[0];"
                          "document.body.append(t);", text)
    driver.find_element('id', 'appunti').click()
    ActionChains(driver).key_down(Keys.CONTROL).send_keys('a').send_keys('c').key_up(Keys.CONTROL).perform()
    driver.execute_script("document.getElementById('appunti').remove()")
    if into_the_line:
        browser.answer(driver).click()
    ActionChains(driver).key_down(Keys.CONTROL).send_keys('v').key_up(Keys.CONTROL).perform()


def pasted_lines_are_echoed_as_lines(folder):
    """Lines pasted at once are typed lines, as at a terminal: each is echoed on a line of its own
    and read in turn, and what follows the last end of line stays in the line to be finished."""
    with browser.chromium() as driver:
        driver.get(browser.file_url(folder / 'planimetro.html'))
        browser.wait_for_state(driver, ('riga',))
        paste(driver, '2\n3\n5\n', into_the_line=True)
        browser.wait_for_state(driver, ('fine',))
        expect(browser.screen(driver) == OPENING + "2\n3\n5\nInserisci base\nInserisci altezza\nL'area calcolata e':7.5\n",
               f'three lines pasted: {browser.screen(driver)!r}')
        driver.get(browser.file_url(folder / 'planimetro.html'))
        browser.wait_for_state(driver, ('riga',))
        count = waits(driver)
        paste(driver, '1\n4', into_the_line=False)
        browser.wait_for(driver, 'the next wait', lambda d: waits(d) != count)
        value = browser.answer(driver).get_attribute('value')
        expect(value == '4', f'what came after the end of line waits in the line: {value!r}')
        browser.press(driver, Keys.ENTER)
        browser.wait_for_state(driver, ('fine',))
        expect(browser.screen(driver) == OPENING + "1\nInserisci lato\n4\nL'area calcolata e':16\n",
               f'a line and a half pasted: {browser.screen(driver)!r}')


class _Forbidding(http.server.SimpleHTTPRequestHandler):
    """A web space whose rules forbid every script."""

    def end_headers(self):
        self.send_header('Content-Security-Policy', "script-src 'none'")
        super().end_headers()

    def log_message(self, *args):
        pass


def says_why_when_its_script_cannot_run(folder):
    """Served where the site's rules forbid inline scripts, a page says in itself why the program
    does not start; where its script runs, that word is gone."""
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(_Forbidding, directory=str(folder)))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        with browser.chromium() as driver:
            for page in ('planimetro.html', 'pari.html'):
                driver.get(f'http://127.0.0.1:{server.server_address[1]}/{page}')
                time.sleep(0.5)
                notices = driver.find_elements('id', 'senzascript')
                expect(notices and notices[0].is_displayed() and 'script' in notices[0].text,
                       f'{page} forbidden its script says why: {[n.text for n in notices]}')
                keep(driver, page.replace('.html', '-no-script'))
                driver.get(browser.file_url(folder / page))
                browser.wait_for_state(driver, ('riga',))
                expect(driver.find_elements('id', 'senzascript') == [], f'{page} with its script says nothing of it')
    finally:
        server.shutdown()
        server.server_close()


def gives_the_browser_its_icons(folder):
    """Each page carries in itself its program's icons, for the browser's tab and for a phone's
    home screen, pictures the browser can draw, and a theme colour; served, no page asks for
    /favicon.ico or an apple-touch-icon."""
    asked = []

    class Recording(http.server.SimpleHTTPRequestHandler):
        def do_GET(self):
            asked.append(self.path)
            super().do_GET()

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(Recording, directory=str(folder)))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    icons = {}
    try:
        with browser.chromium() as driver:
            for page in ('index.html', 'planimetro.html', 'pari.html'):
                driver.get(f'http://127.0.0.1:{server.server_address[1]}/{page}')
                facts = driver.execute_async_script("""
                    const done = arguments[arguments.length - 1];
                    const link = rel => document.querySelector(`link[rel="${rel}"]`);
                    const size = href => new Promise(ready => {
                        const picture = new Image();
                        picture.onload = () => ready([picture.naturalWidth, picture.naturalHeight]);
                        picture.onerror = () => ready(null);
                        picture.src = href;
                    });
                    const icon = link('icon'), touch = link('apple-touch-icon');
                    const theme = document.querySelector('meta[name="theme-color"]');
                    Promise.all([icon && size(icon.href), touch && size(touch.href)]).then(sizes => done({
                        icon: icon && icon.href, touch: touch && touch.href, sizes: sizes,
                        theme: theme && theme.content}));""")
                expect((facts['icon'] or '').startswith('data:image/svg+xml') and facts['sizes'][0],
                       f"{page}: an SVG icon inline that draws: {str(facts)[:200]}")
                expect((facts['touch'] or '').startswith('data:image/png') and facts['sizes'][1] == [180, 180],
                       f"{page}: a 180-pixel PNG for the home screen inline: {str(facts)[:200]}")
                expect(facts['theme'] == '#0b57d0', f"{page}: the app's theme colour: {facts['theme']!r}")
                icons[page] = facts['icon']
                time.sleep(0.5)
    finally:
        server.shutdown()
        server.server_close()
    expect(icons['planimetro.html'] != icons['pari.html'], 'each program has its own icon')
    expect(icons['index.html'] == icons['planimetro.html'], "the index has the folder's icon, planimetro's")
    stray = [path for path in asked if 'favicon' in path or 'apple-touch' in path]
    expect(stray == [], f'the pages ask for no icon of their own: {stray}')


CHECKS = {check.__name__: check for check in (
    pause_takes_one_key, pause_takes_a_tap, restart_runs_the_dialogue_again, the_enter_that_ends_does_not_restart,
    asks_nothing_of_the_network, works_offline_once_served, fits_a_phone_and_the_dark,
    the_result_stays_after_more_keys, prompts_and_the_line_stay_in_view, the_live_region_gets_whole_lines,
    typing_reaches_the_line_after_a_click_or_tab, ctrl_d_ends_the_input_in_either_case,
    pasted_lines_are_echoed_as_lines, says_why_when_its_script_cannot_run, gives_the_browser_its_icons)}


if __name__ == '__main__':
    browser.run_checks(CHECKS, __doc__, Failed)
