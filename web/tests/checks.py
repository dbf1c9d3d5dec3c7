#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""What only the web pages have, each a check of its own, in headless Chromium as a user meets it.

Usage: checks.py CHECK FOLDER   (FOLDER: the pages' folder, as the zip holds it)
       checks.py --list         (the checks, one a line)
ENGINE in the environment names the browser's engine (browser.py); a check that asks what the
engine cannot do exits with status 77, saying why. With SCREENSHOTS=DIR in the environment, each
check keeps pictures of the pages it saw there."""

import json
import os
import pathlib
import sys
import time

from selenium.webdriver.common.keys import Keys

# Nothing written beside the sources: the module is read afresh each run.
sys.dont_write_bytecode = True
import browser

PROMPT = 'Premere un tasto per continuare . . . '
OPENING = ("Benvenuto\nQuesto proramma calcola l'area di figure geometriche\n"
           "Digita 1 se vuoi calcolare l'area di un quadrato\nDigita 2 se vuoi calcolare l'area di un triangolo\n")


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
        browser.activate(driver)
        browser.wait_for_state(driver, ('riga',))
        browser.type_line(driver, '4', 'enter')
        browser.wait_for_state(driver, ('tasto',))
        browser.insert_text(driver, 'a')
        ended_by_one_key(driver)


def restart_runs_the_dialogue_again(folder):
    """At the end "Ricomincia" has the focus; pressed, it starts the program afresh: a screen of
    its own, and a dialogue that goes as the first did, typed-ahead answers too."""
    with browser.chromium() as driver:
        first = browser.run_dialogue(driver, browser.file_url(folder / 'planimetro.html'), '1\n4\n')
        expect(first == OPENING + '1\nInserisci lato\n4\nL\'area calcolata e\':16\n', f'the first run: {first!r}')
        expect(focused(driver) == 'ricomincia', f'the focus is on Ricomincia at the end, not on {focused(driver)!r}')
        keep(driver, 'planimetro-end')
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
    """The Enter that ends the dialogue, and one held down after it, do not press Ricomincia."""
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
        expect(focused(driver) == 'ricomincia', 'Ricomincia has the focus')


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
                asked = driver.ask('asked')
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


CHECKS = {check.__name__: check for check in (
    pause_takes_one_key, pause_takes_a_tap, restart_runs_the_dialogue_again, the_enter_that_ends_does_not_restart,
    asks_nothing_of_the_network, works_offline_once_served, fits_a_phone_and_the_dark)}


def main():
    if sys.argv[1:] == ['--list']:
        print('\n'.join(CHECKS))
        return
    if len(sys.argv) != 3 or sys.argv[1] not in CHECKS:
        sys.exit(__doc__.split('\n\n')[1] + '\nCHECK: ' + ' '.join(CHECKS))
    check = CHECKS[sys.argv[1]]
    print(check.__doc__)
    try:
        check(pathlib.Path(sys.argv[2]).resolve())
    except (Failed, browser.Failure) as failure:
        sys.exit(f'{sys.argv[1]}: {failure}')
    except browser.Skipped as why:
        print(f'{sys.argv[1]}: skipped in {browser.ENGINE}: {why}')
        sys.exit(77)


if __name__ == '__main__':
    main()
