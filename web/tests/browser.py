# SPDX-License-Identifier: MIT
"""Headless Chromium driven by Selenium for the web pages' tests and bench: Debian's chromium
and chromedriver, a fresh profile for each run, the pages opened from a file or served on this
machine's loopback by a static server of the test's own, and the page's terminal read as its
user reads it."""

import contextlib
import functools
import http.server
import os
import pathlib
import shutil
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

CHROMIUM = os.environ.get('CHROMIUM', shutil.which('chromium') or '/usr/bin/chromium')
CHROMEDRIVER = os.environ.get('CHROMEDRIVER', shutil.which('chromedriver') or '/usr/bin/chromedriver')


class Failure(Exception):
    """A wait that did not see what it waited for."""


@contextlib.contextmanager
def chromium(width=800, height=900, dark=False, mobile=False):
    """A headless Chromium with an empty profile of its own, removed afterwards."""
    profile = tempfile.mkdtemp(prefix='chromium-')
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in ('--headless=new', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                 '--disable-component-update', '--disable-sync', '--disable-default-apps',
                 '--disable-dev-shm-usage', '--user-data-dir=' + profile, f'--window-size={width},{height}'):
        options.add_argument(flag)
    # Chromium's sandbox will not start as root; a user's Chromium keeps it.
    if hasattr(os, 'geteuid') and os.geteuid() == 0:
        options.add_argument('--no-sandbox')
    if dark:
        options.add_argument('--force-dark-mode')
        options.add_argument('--blink-settings=preferredColorScheme=0')
    options.set_capability('goog:loggingPrefs', {'performance': 'ALL', 'browser': 'ALL'})
    driver = webdriver.Chrome(service=Service(executable_path=CHROMEDRIVER, log_path=os.devnull), options=options)
    try:
        if mobile:
            driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                                   {'width': width, 'height': height, 'deviceScaleFactor': 2, 'mobile': True})
            driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {'enabled': True, 'maxTouchPoints': 1})
        yield driver
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)


class _Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


@contextlib.contextmanager
def served(folder):
    """The folder on a static server at 127.0.0.1, on a port the system chooses; yields its
    address and the server, whose shutdown() takes the folder off the web."""
    handler = functools.partial(_Quiet, directory=str(folder))
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f'http://127.0.0.1:{server.server_address[1]}/', server
    finally:
        server.shutdown()
        server.server_close()


def file_url(path):
    return pathlib.Path(path).resolve().as_uri()


def state(driver):
    return driver.execute_script('return document.body.dataset.stato')


def wait_for(driver, what, condition, timeout=10.0):
    """Waits until condition(driver) is true, failing with `what` when it does not come."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition(driver)
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f'waited {timeout} s for {what}; the page is {state(driver)!r} and shows '
                          f'{screen(driver)!r}')
        time.sleep(0.005)


def wait_for_state(driver, states, timeout=10.0):
    return wait_for(driver, 'the page to be ' + ' or '.join(states),
                    lambda d: (s := state(d)) in states and s, timeout)


def screen(driver):
    """The terminal's text, as the user reads it."""
    return driver.execute_script("return document.getElementById('schermo').textContent")


def answer(driver):
    return driver.find_element('id', 'risposta')


def type_line(driver, text, end):
    """Types `text` into the line as keys (a tab, which moves the focus as a key, as inserted
    text, as a phone keyboard gives it), then `end`: 'enter', or 'ctrl-d' for the end of input."""
    field = answer(driver)
    for i, part in enumerate(text.split('\t')):
        if i > 0:
            driver.execute_cdp_cmd('Input.insertText', {'text': '\t'})
        if part:
            field.send_keys(part)
    if end == 'enter':
        field.send_keys(Keys.ENTER)
    else:
        ActionChains(driver).key_down(Keys.CONTROL).send_keys('d').key_up(Keys.CONTROL).perform()


def press(driver, key):
    ActionChains(driver).send_keys(key).perform()


def run_dialogue(driver, url, typed):
    """Opens the page and holds its dialogue as a user would: each line of `typed` when the page
    waits for one, what is left and then the end of input when it waits again, a key for each
    pause; returns the screen at the end."""
    driver.get(url)
    while True:
        now = wait_for_state(driver, ('riga', 'tasto', 'fine'))
        waits = driver.execute_script('return document.body.dataset.attese')
        if now == 'fine':
            return screen(driver)
        if now == 'tasto':
            press(driver, 'x')
        elif '\n' in typed:
            line, typed = typed.split('\n', 1)
            type_line(driver, line, 'enter')
        else:
            type_line(driver, typed, 'ctrl-d')
            typed = ''
        wait_for(driver, 'the page to take what was typed',
                 lambda d: d.execute_script('return document.body.dataset.attese') != waits or state(d) == 'fine')
