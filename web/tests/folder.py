#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The pages' folder as a whole, each a check of its own: its files as Notepad and an installed
app read them, the index's links, and the service worker that keeps the folder offline once it
is served, from whichever page it was opened, and that gives way to the next release.

Usage: folder.py CHECK FOLDER   (FOLDER: the pages' folder, as the zip holds it)"""

import contextlib
import http.server
import json
import os
import pathlib
import re
import shutil
import struct
import sys
import tempfile
import time
import urllib.parse
import zipfile

# Nothing written beside the sources: the module is read afresh each run.
sys.dont_write_bytecode = True
import browser

PAGES = ('planimetro.html', 'pari.html')


class Failed(Exception):
    pass


def expect(condition, what):
    if not condition:
        raise Failed(what)


# Where the folder is in its web space: a school's site has it in a folder of its own, not at
# the top, and nothing of the folder may ask for an address outside it.
SPACE = '/classe/'


class _Host(http.server.SimpleHTTPRequestHandler):
    """A web space: the server's folder of the moment at SPACE, with the server's Cache-Control,
    if any, on every answer; each path asked for is noted."""

    def translate_path(self, path):
        # The folder of the moment of the request: a connection may have been opened before.
        self.directory = str(self.server.root)
        if not path.startswith(SPACE):
            return str(self.server.root / 'fuori dalla cartella')
        return super().translate_path(path[len(SPACE) - 1:])

    def send_head(self):
        # A host of addresses without .html, as some static hosts are: a page's address with it
        # is sent on to the one without, index.html to the folder's own address.
        path = urllib.parse.urlsplit(self.path).path
        if self.server.bare_names and path.endswith('.html'):
            self.send_response(308)
            self.send_header('Location', path.removesuffix('.html').removesuffix('index'))
            self.send_header('Content-Length', '0')
            self.end_headers()
            return None
        if self.server.bare_names and path.startswith(SPACE) and not path.endswith('/') and '.' not in path:
            self.path = path + '.html'
        return super().send_head()

    def end_headers(self):
        if self.server.cache_control:
            self.send_header('Cache-Control', self.server.cache_control)
        super().end_headers()

    def log_request(self, code='-', size='-'):
        self.server.asked.append(self.path)

    def log_message(self, *args):
        pass


@contextlib.contextmanager
def host(folder, cache_control, bare_names=False):
    """The folder on a static server at 127.0.0.1; yields its address and the server, whose
    `root` can be set to another folder (the next release), whose `asked` lists the paths asked
    for, and whose go_away() takes the folder off the web. With `bare_names`, the server has
    its pages' addresses without .html."""
    server = browser.Server(_Host)
    server.root, server.cache_control, server.bare_names = folder, cache_control, bare_names
    server.asked = []
    with browser.running(server, SPACE) as running:
        yield running


def version_of(folder):
    found = re.fullmatch(r'planimetro-pari-(.+)-web', folder.name)
    expect(found, f'{folder.name} is not named as the pages folder is')
    return found.group(1)


def cache_storage(driver):
    """What the worker's Cache Storage holds, as the page sees it: each cache's name and the
    addresses it keeps."""
    held = driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        (async function () {
          const held = {};
          for (const name of await caches.keys()) {
            held[name] = (await (await caches.open(name)).keys()).map(function (r) { return r.url; }).sort();
          }
          return held;
        })().then(done, function (error) { done('Cache Storage: ' + error); });""")
    expect(isinstance(held, dict), f'at {driver.current_url}: {held}')
    return held


def until(driver, what, condition, timeout):
    """Waits until condition(driver) is true, failing with `what` and what it last saw."""
    deadline = time.monotonic() + timeout
    while not (seen := condition(driver)):
        if time.monotonic() > deadline:
            raise Failed(f'waited {timeout} s for {what}; the browser shows {driver.title!r} at {driver.current_url}')
        time.sleep(0.5)
    return seen


def controlled(driver):
    return driver.execute_script('return navigator.serviceWorker.controller !== null')


def settled_worker(driver):
    """Whether the worker is active, in charge of the page, and has no successor on the way."""
    return driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        navigator.serviceWorker.getRegistration().then(function (r) {
          done(Boolean(r && r.active && !r.installing && !r.waiting && navigator.serviceWorker.controller));
        }, function () { done(false); });""")


def page_started(driver):
    """Whether the address shown is one of the folder's programs, started and asking: the
    browser's error page for an address it could not reach has no such state."""
    return driver.execute_script('return document.body && document.body.dataset.stato') == 'riga'


def expect_each_address(driver, address, addresses, what, release=None):
    """Opens each address of the folder; each must be its page, and of `release` where given
    (the mark that a next release's pages carry, None for the first)."""
    for path, page in addresses:
        driver.get(address + path)
        if page == 'index.html':
            shown = driver.execute_script(
                "return document.querySelector('a[href=\"pari.html\"]') !== null && document.title")
        else:
            until(driver, f'{path} to start, {what}', page_started, timeout=15)
            shown = driver.title
        expect(shown and page.removesuffix('.html').replace('index', 'planimetro e pari') in shown,
               f'{path}, {what}: {driver.title!r} at {driver.current_url}')
        mark = driver.execute_script('return document.documentElement.dataset.rilascio || null')
        expect(mark == release, f'{path}, {what}: release {mark or 1} shown, not {release or 1}')


# Where a user comes to the folder from: a bookmark of the folder itself, the index, a link to a
# program alone, and a link that a school's learning platform makes, with a query of its own.
ADDRESSES = (('', 'index.html'), ('index.html', 'index.html'), ('planimetro.html', 'planimetro.html'),
             ('pari.html?da=lms', 'pari.html'), ('?da=lms', 'index.html'))


def files_as_readers_need_them(folder):
    """The LEGGIMI is for Notepad as the Windows one is: UTF-8 behind a byte order mark, and
    every line ends in CR LF; each icon that the manifest names (its own and its shortcuts') is
    a PNG of the size it declares, as its header says; each file the worker keeps is there."""
    leggimi = (folder / 'LEGGIMI.txt').read_bytes()
    expect(leggimi.startswith(b'\xef\xbb\xbf'), f'LEGGIMI.txt starts with {leggimi[:3]!r}, not the byte order mark')
    leggimi.decode('utf-8')
    lines = leggimi.split(b'\n')
    expect(lines[-1] == b'', 'LEGGIMI.txt ends with a whole line')
    bare = [n + 1 for n, line in enumerate(lines[:-1]) if not line.endswith(b'\r')]
    expect(not bare, f'LEGGIMI.txt: lines {bare[:5]} end in a bare LF, not CR LF')
    expect(b'\r\r' not in leggimi and b'\r' not in leggimi.replace(b'\r\n', b''), 'LEGGIMI.txt: a CR with no LF')

    manifest = json.loads((folder / 'manifest.webmanifest').read_text(encoding='utf-8'))
    icons = list(manifest['icons'])
    for shortcut in manifest.get('shortcuts', []):
        icons += shortcut.get('icons', [])
    expect(icons, 'the manifest names icons')
    for icon in icons:
        png = (folder / icon['src']).read_bytes()
        expect(png[:8] == b'\x89PNG\r\n\x1a\n' and png[12:16] == b'IHDR', f'{icon["src"]} is not a PNG')
        width, height = struct.unpack('>II', png[16:24])
        expect(icon['type'] == 'image/png', f'{icon["src"]} declared {icon["type"]}')
        expect(f'{width}x{height}' in icon['sizes'].split(), f'{icon["src"]} is drawn {width}×{height}, '
               f'declared {icon["sizes"]}')

    worker = (folder / 'sw.js').read_text(encoding='utf-8')
    kept = re.findall(r"'([^'/]+\.(?:html|webmanifest|png))'", worker)
    expect(set(PAGES) | {'index.html', 'manifest.webmanifest'} <= set(kept), f'the worker keeps {kept}')
    missing = [name for name in kept if not (folder / name).is_file()]
    expect(not missing, f'the worker would keep {missing}, which the folder has not')


def the_zip_is_the_folder(folder):
    """The zip that a teacher is given holds the folder itself, every file of it with the same
    bytes, and nothing else."""
    with zipfile.ZipFile(folder.with_name(folder.name + '.zip')) as archive:
        entries = {entry.filename: entry for entry in archive.infolist()}
        files = {f'{folder.name}/{path.name}' for path in folder.iterdir()}
        more, less = set(entries) - files - {folder.name + '/'}, files - set(entries)
        expect(folder.name + '/' in entries and not more and not less,
               f'the zip holds {sorted(more)} more than the folder, and {sorted(less)} are missing')
        differ = [name for name in files if archive.read(name) != (folder.parent / name).read_bytes()]
        expect(not differ, f'the zip\'s {differ} differ from the folder\'s')


def the_index_links_every_page(folder):
    """Each link of the index, opened from a file and served, leads to a program's page that
    starts; and every program's page of the folder has its link."""
    programs = sorted(path.name for path in folder.glob('*.html') if path.name != 'index.html')
    expect(programs == sorted(PAGES), f'the folder has the pages {programs}')
    with browser.chromium() as driver, host(folder, None) as (address, _):
        for index in (browser.file_url(folder / 'index.html'), address + 'index.html'):
            driver.get(index)
            links = driver.execute_script(
                "return Array.from(document.querySelectorAll('a[href]'), a => [a.getAttribute('href'), a.href])")
            linked = sorted(href for href, _ in links)
            expect(linked == programs, f'{index} links {linked}, not each page {programs}')
            for href, target in links:
                driver.get(target)
                until(driver, f'{href}, linked from {index}, to start', page_started, timeout=15)


def works_offline_from_every_page(folder):
    """Served with Cache-Control: no-cache, opened first at any of its addresses (the folder
    itself, the index, a program by its own link, a link with a query), the folder comes into
    the worker's keeping: its cache, named for this release, holds every page, and each address
    is answered from it with no request to the server; with the server gone, each still opens.
    So too from a host that sends each page's address on to one without .html."""
    version = version_of(folder)
    for first, bare_names in [(first, False) for first, _ in ADDRESSES] + [('', True)]:
        with browser.chromium() as driver, host(folder, 'no-cache', bare_names) as (address, server):
            what = f'the folder opened first at {first or "its own address"!r}'
            if bare_names:
                what += ', from a host of addresses without .html'
            driver.get(address + first)
            until(driver, f'the service worker to take charge of {what}', settled_worker, timeout=20)
            held = cache_storage(driver)
            expect(list(held) == [f'planimetro-pari-{version}'], f'{what}: the caches are {list(held)}')
            kept = set(next(iter(held.values())))
            expect({address + page for page in ('index.html',) + PAGES} <= kept, f'{what}: the cache keeps {kept}')
            # The server is still there: whatever it is asked now was not answered by the worker.
            server.asked.clear()
            expect_each_address(driver, address, ADDRESSES, f'{what}, served')
            pages = [path for path in server.asked if path.startswith(SPACE) and path != SPACE + 'sw.js']
            expect(not pages, f'{what}: asked of the server, not answered from the cache: {pages}')
            server.go_away()
            expect_each_address(driver, address, ADDRESSES, f'{what}, with the server gone')
            expect(controlled(driver), f'{what}: the worker is in charge offline')


def next_release_replaces_the_first(folder):
    """Release 1 served and installed, then release 2 in its place (this folder with another
    version, its pages marked): the worker is updated, release 1's cache goes, and each address
    shows release 2, served and with the server gone. The host sends no Cache-Control, as many
    static hosts do, and release 1's files are a day old: the browser's HTTP cache deems them
    fresh, and must not be what the new worker keeps."""
    version = version_of(folder)
    with tempfile.TemporaryDirectory(prefix='releases-') as scratch:
        first = pathlib.Path(scratch) / 'first'
        second = pathlib.Path(scratch) / 'second'
        shutil.copytree(folder, first)
        shutil.copytree(folder, second)
        day_ago = time.time() - 86400
        for path in first.iterdir():
            os.utime(path, (day_ago, day_ago))
        for path in second.iterdir():
            if path.suffix == '.html':
                page = path.read_text(encoding='utf-8')
                expect(page.count('<html lang="it">') == 1, f'{path.name} has one <html lang="it">')
                path.write_text(page.replace('<html lang="it">', '<html lang="it" data-rilascio="2">'),
                                encoding='utf-8')
            elif path.suffix == '.js':
                path.write_text(path.read_text(encoding='utf-8').replace(version, version + '+2'), encoding='utf-8')
        with browser.chromium() as driver, host(first, None) as (address, server):
            driver.get(address + 'index.html')
            until(driver, 'release 1\'s worker to take charge', settled_worker, timeout=20)
            expect_each_address(driver, address, ADDRESSES, 'release 1')
            server.root = second
            # A page opened has the browser look for a new worker a moment after (Chromium puts
            # it off while pages are still being opened): that page still comes from release
            # 1's cache, a later one from release 2's.
            wanted = [f'planimetro-pari-{version}+2']
            driver.get(address + 'index.html')
            caches = []

            def updated(d):
                caches[:] = list(cache_storage(d))
                return settled_worker(d) and caches == wanted
            try:
                until(driver, f'release 2\'s worker to take charge, its cache alone: {wanted}', updated, timeout=30)
            except Failed as failure:
                raise Failed(f'{failure}; the caches are {caches}') from None
            server.asked.clear()
            expect_each_address(driver, address, ADDRESSES, 'release 2, served', release='2')
            pages = [path for path in server.asked if path.startswith(SPACE) and path != SPACE + 'sw.js']
            expect(not pages, f'release 2: asked of the server, not answered from the cache: {pages}')
            server.go_away()
            expect_each_address(driver, address, ADDRESSES, 'release 2, with the server gone', release='2')


CHECKS = {check.__name__: check for check in (
    files_as_readers_need_them, the_zip_is_the_folder, the_index_links_every_page, works_offline_from_every_page,
    next_release_replaces_the_first)}


if __name__ == '__main__':
    browser.run_checks(CHECKS, __doc__, Failed)
