# SPDX-License-Identifier: MIT
"""The browsers of the web pages' tests and bench, each with a fresh profile for each run: Debian's
Chromium (headless, by Selenium and chromedriver), WebKitGTK (its MiniBrowser, by Selenium and
WebKitWebDriver, on a display of its own under Xvfb) and Firefox ESR (headless, by puppeteer-core
over WebDriver BiDi, firefox.mjs); the pages opened from a file or served on this machine's
loopback by a static server of the test's own, and the page's terminal read as its user reads it.
ENGINE in the environment names the engine, chromium unless it says webkit or firefox; each
driver answers the same calls, and what an engine cannot be asked raises Skipped."""

import contextlib
import functools
import http.server
import json
import os
import pathlib
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.remote.command import Command
from selenium.webdriver.remote.webelement import WebElement

CHROMIUM = os.environ.get('CHROMIUM', shutil.which('chromium') or '/usr/bin/chromium')
CHROMEDRIVER = os.environ.get('CHROMEDRIVER', shutil.which('chromedriver') or '/usr/bin/chromedriver')
MINIBROWSER = os.environ.get('MINIBROWSER', '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser')
WEBKITDRIVER = os.environ.get('WEBKITDRIVER', shutil.which('WebKitWebDriver') or '/usr/bin/WebKitWebDriver')
XVFB = os.environ.get('XVFB', shutil.which('Xvfb') or '/usr/bin/Xvfb')
FIREFOX = os.environ.get('FIREFOX', shutil.which('firefox-esr') or '/usr/bin/firefox-esr')
NODE = os.environ.get('NODE', shutil.which('node') or '/usr/bin/node')
ENGINES = ('chromium', 'webkit', 'firefox')
ENGINE = os.environ.get('ENGINE', 'chromium')
if ENGINE not in ENGINES:
    raise SystemExit(f'ENGINE={ENGINE}: the engines are ' + ', '.join(ENGINES))


class Skipped(Exception):
    """What the engine of the run cannot be asked; the check is skipped there, saying why."""


class Failure(Exception):
    """A wait that did not see what it waited for."""


@contextlib.contextmanager
def _chromium(width, height, dark, mobile):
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


class WebKit(webdriver.WebKitGTK):
    """WebKitGTK's MiniBrowser through WebKitWebDriver: the calls of Selenium's Chrome that only
    Chromium's DevTools answer are skipped."""

    def execute_cdp_cmd(self, cmd, cmd_args):
        raise Skipped(f'{cmd} is one of Chromium\'s DevTools, which WebKit has not')

    def get_log(self, log_type):
        raise Skipped(f'the browser\'s {log_type} log is Chromium\'s, which WebKit does not keep')


@contextlib.contextmanager
def _display():
    """An X display of its own for a browser that needs one: Xvfb on a free number, as DISPLAY."""
    read, write = os.pipe()
    server = subprocess.Popen([XVFB, '-displayfd', str(write), '-nolisten', 'tcp', '-screen', '0', '1280x1024x24'],
                              pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as numbers:
        number = numbers.readline().strip()
    if not number:
        server.kill()
        raise RuntimeError(f'{XVFB} gave no display')
    before = os.environ.get('DISPLAY')
    os.environ['DISPLAY'] = ':' + number
    try:
        yield
    finally:
        server.terminate()
        server.wait()
        if before is None:
            del os.environ['DISPLAY']
        else:
            os.environ['DISPLAY'] = before


@contextlib.contextmanager
def _webkit(width, height, dark, mobile):
    """WebKitGTK's MiniBrowser in automation mode (a private session of its own), on an Xvfb
    display; a phone is a window of the phone's size, as WebKit has no phone to play."""
    with _display():
        options = webdriver.WebKitGTKOptions()
        options.binary_location = MINIBROWSER
        options.add_argument('--automation')
        if dark:
            options.add_argument('--dark-mode')
        driver = WebKit(executable_path=WEBKITDRIVER, options=options, service_log_path=os.devnull)
        try:
            driver.set_window_size(width, height)
            yield driver
        finally:
            driver.quit()


# Selenium's keys, as puppeteer names them.
_KEY_NAMES = {Keys.ENTER: 'Enter', Keys.RETURN: 'Enter', Keys.TAB: 'Tab', Keys.SHIFT: 'Shift',
              Keys.CONTROL: 'Control', Keys.ALT: 'Alt', Keys.META: 'Meta', Keys.BACKSPACE: 'Backspace',
              Keys.DELETE: 'Delete', Keys.ESCAPE: 'Escape', Keys.SPACE: ' ', Keys.HOME: 'Home', Keys.END: 'End',
              Keys.ARROW_LEFT: 'ArrowLeft', Keys.ARROW_RIGHT: 'ArrowRight', Keys.ARROW_UP: 'ArrowUp',
              Keys.ARROW_DOWN: 'ArrowDown', Keys.PAGE_UP: 'PageUp', Keys.PAGE_DOWN: 'PageDown'}


# How W3C actions name an element.
_ELEMENT = 'element-6066-11e4-a52e-4f735466cecf'


def _keys(text):
    """Selenium's keys to type as puppeteer's: its special keys pressed, the rest typed."""
    keys = []
    for char in text:
        if char in _KEY_NAMES:
            keys.append({'press': _KEY_NAMES[char]})
        elif keys and 'type' in keys[-1]:
            keys[-1]['type'] += char
        else:
            keys.append({'type': char})
    return keys


class FirefoxElement(WebElement):
    """An element of the page, found by its id, answering as Selenium's elements answer."""

    def __init__(self, driver, element_id):
        super().__init__(driver, element_id)
        self.driver, self.selector = driver, '#' + element_id

    def send_keys(self, text):
        self.driver.ask('focus', selector=self.selector)
        self.driver.ask('keys', keys=_keys(text))

    def click(self):
        self.driver.ask('click', selector=self.selector)

    @property
    def text(self):
        return self.driver.execute_script('return document.getElementById(arguments[0]).innerText', self.id)

    def get_attribute(self, name):
        # As Selenium's: the element's property where it has one (a field's value as typed), else
        # its attribute.
        return self.driver.execute_script(
            'const e = document.getElementById(arguments[0]), n = arguments[1];'
            'return n in e && e[n] !== null && typeof e[n] !== "object" ? String(e[n]) : e.getAttribute(n)',
            self.id, name)

    def is_displayed(self):
        return self.driver.execute_script(
            'const e = document.getElementById(arguments[0]);'
            'return e.getClientRects().length > 0 && getComputedStyle(e).visibility !== "hidden"', self.id)


class Firefox:
    """Firefox by puppeteer-core (firefox.mjs), answering the calls of Selenium's drivers that the
    tests make: pages, scripts, elements by id, keys and pointers as W3C actions, pictures."""

    def __init__(self, width, height, dark):
        self.process = subprocess.Popen(
            [NODE, str(pathlib.Path(__file__).with_name('firefox.mjs')), FIREFOX, str(width), str(height),
             '1' if dark else '0'], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, encoding='utf-8')

    def ask(self, op, **request):
        self.process.stdin.write(json.dumps({'op': op, **request}) + '\n')
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError(f'Firefox ended, asked {op} {request}')
        answer = json.loads(line)
        if 'error' in answer:
            raise RuntimeError(f'Firefox, asked {op}: {answer["error"]}')
        return answer['value']

    def quit(self):
        self.process.stdin.close()
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def get(self, url):
        self.ask('goto', url=url)

    @property
    def title(self):
        return self.ask('title')

    @property
    def current_url(self):
        return self.ask('url')

    def execute_script(self, script, *args):
        return self.ask('evaluate', expression=f'(function () {{ {script}\n}}).apply(null, {json.dumps(args)})')

    def execute_async_script(self, script, *args):
        return self.ask('evaluate', expression=f'new Promise(function (done) {{ (function () {{ {script}\n}})'
                                               f'.apply(null, {json.dumps(args)}.concat([done])); }})')

    def find_element(self, by, value):
        if by != 'id':
            raise ValueError(f'elements are found by id, not by {by}')
        if not self.execute_script('return document.getElementById(arguments[0]) !== null', value):
            raise Failure(f'the page has no element {value!r}')
        return FirefoxElement(self, value)

    def find_elements(self, by, value):
        if by != 'id':
            raise ValueError(f'elements are found by id, not by {by}')
        found = self.execute_script('return document.getElementById(arguments[0]) !== null', value)
        return [FirefoxElement(self, value)] if found else []

    def set_window_size(self, width, height):
        self.ask('viewport', width=width, height=height)

    def save_screenshot(self, path):
        self.ask('screenshot', path=str(path))
        return True

    def execute(self, command, params=None):
        """Selenium's W3C actions (ActionChains, ActionBuilder), key by key and tap by tap."""
        if command != Command.W3C_ACTIONS:
            raise Skipped(f'Selenium\'s {command} is not among what Firefox is asked here')
        keys, pointer = [], None
        for source in params['actions']:
            if source['type'] == 'key':
                for action in source['actions']:
                    if action['type'] in ('keyDown', 'keyUp'):
                        name = _KEY_NAMES.get(action['value'], action['value'])
                        keys.append({'down' if action['type'] == 'keyDown' else 'up': name})
            elif source['type'] == 'pointer':
                kind = source.get('parameters', {}).get('pointerType', 'mouse')
                for action in source['actions']:
                    if action['type'] == 'pointerMove' and _ELEMENT in action.get('origin', {}):
                        pointer = '#' + action['origin'][_ELEMENT]
                    elif action['type'] == 'pointerDown':
                        if pointer is None:
                            raise Skipped('a pointer is moved here only onto an element')
                        self.ask('tap' if kind == 'touch' else 'click', selector=pointer)
        if keys:
            self.ask('keys', keys=keys)
        return {'value': None}

    def execute_cdp_cmd(self, cmd, cmd_args):
        raise Skipped(f'{cmd} is one of Chromium\'s DevTools, which Firefox has not')

    def get_log(self, log_type):
        raise Skipped(f'the browser\'s {log_type} log is Chromium\'s, which Firefox does not keep')


@contextlib.contextmanager
def _firefox(width, height, dark, mobile):
    """A headless Firefox ESR, by puppeteer-core: a phone is a viewport of the phone's size."""
    driver = Firefox(width, height, dark)
    try:
        yield driver
    finally:
        driver.quit()


@contextlib.contextmanager
def start(width=800, height=900, dark=False, mobile=False, engine=None):
    """The engine's browser (ENGINE's, or `engine`), with a window of that size, in the dark
    scheme, or as a phone: a touch screen where the engine can play one."""
    engine = engine or ENGINE
    with {'chromium': _chromium, 'webkit': _webkit, 'firefox': _firefox}[engine](width, height, dark, mobile) as driver:
        driver.engine = engine
        yield driver


# The name the checks first knew it by, from when Chromium was the only engine.
chromium = start


def only_in(driver, engines, why):
    """Skips what `why` says the engine of this driver cannot do, unless it is one of `engines`."""
    if driver.engine not in engines:
        raise Skipped(f'{driver.engine}: {why}')


def insert_text(driver, text):
    """Text that comes with no key of its own, as a phone keyboard gives it or a paste."""
    if driver.engine == 'chromium':
        driver.execute_cdp_cmd('Input.insertText', {'text': text})
    else:
        driver.execute_script("document.execCommand('insertText', false, arguments[0])", text)


def activate(driver):
    """Enter on what has the focus, a button to press. Firefox's WebDriver gives a button's Enter
    and Space to its key listeners but presses no button with them, so there the button is
    clicked, as a mouse's user presses it, and the run says so."""
    if driver.engine == 'firefox':
        print('firefox: the focused button is clicked: its WebDriver presses no button with a key')
        target = driver.execute_script('return document.activeElement.id')
        driver.find_element('id', target).click()
    else:
        press(driver, Keys.ENTER)


def tap(driver, element_id):
    """A finger on the element, where the engine has a touch screen; a mouse's click elsewhere."""
    from selenium.webdriver.common.actions import interaction
    from selenium.webdriver.common.actions.action_builder import ActionBuilder
    from selenium.webdriver.common.actions.pointer_input import PointerInput
    kind = interaction.POINTER_MOUSE if driver.engine == 'webkit' else interaction.POINTER_TOUCH
    actions = ActionBuilder(driver, mouse=PointerInput(kind, 'finger'))
    actions.pointer_action.move_to(driver.find_element('id', element_id)).pointer_down().pointer_up()
    actions.perform()


class _Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class Server(http.server.ThreadingHTTPServer):
    """A static server at 127.0.0.1, on a port the system chooses, whose go_away() takes its
    folder off the web: the browser opens connections before it needs them, and one of those
    would still answer a request after the server's own shutdown()."""

    def __init__(self, handler):
        super().__init__(('127.0.0.1', 0), handler)
        self.connections = []

    def get_request(self):
        connection, address = super().get_request()
        self.connections.append(connection)
        return connection, address

    def go_away(self):
        self.shutdown()
        self.server_close()
        for connection in self.connections:
            with contextlib.suppress(OSError):
                connection.shutdown(socket.SHUT_RDWR)
            connection.close()


@contextlib.contextmanager
def running(server, path='/'):
    """The server answering while the block runs; yields its address, at PATH, and the server,
    which goes away after it."""
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f'http://127.0.0.1:{server.server_address[1]}{path}', server
    finally:
        server.go_away()


def served(folder):
    """The folder on a static server; yields its address and the server, as running() does."""
    return running(Server(functools.partial(_Quiet, directory=str(folder))))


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
            insert_text(driver, '\t')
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


def dialogue_of_page(driver, page, over_http, typed):
    """run_dialogue on the page PAGE, opened from its file or served by a static server of its
    own on a new port."""
    if over_http:
        with served(page.parent) as (address, _):
            return run_dialogue(driver, address + page.name, typed)
    return run_dialogue(driver, file_url(page), typed)


def run_checks(checks, doc, failed):
    """A check script's command line: `SCRIPT --list` names its checks, `SCRIPT CHECK FOLDER`
    runs one on the web folder; a failure ends with its reason, a skip with status 77 (CTest's
    SKIP_RETURN_CODE), saying why."""
    if sys.argv[1:] == ['--list']:
        print('\n'.join(checks))
        return
    if len(sys.argv) != 3 or sys.argv[1] not in checks:
        sys.exit(doc.split('\n\n')[1] + '\nCHECK: ' + ' '.join(checks))
    check = checks[sys.argv[1]]
    print(check.__doc__)
    try:
        check(pathlib.Path(sys.argv[2]).resolve())
    except (failed, Failure) as failure:
        sys.exit(f'{sys.argv[1]}: {failure}')
    except Skipped as why:
        print(f'{sys.argv[1]}: skipped in {ENGINE}: {why}')
        sys.exit(77)
