#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Browsers kept open for the dialogue tables, as starting one for each case costs more than the
case itself. A keeper of one engine answers pagina.py on a Unix socket: each dialogue in a
browser that nothing else uses meanwhile, another browser started when all are busy; a browser
that fails a dialogue is quit and never used again. Served pages get a static server of their
own for each dialogue, on a new port, so that no case sees what another left in its origin.

Usage: browsers.py start ENGINE SOCKET   (returns once the keeper answers; it leaves after
                                          IDLE seconds with no dialogue, 600 by default)
       browsers.py stop SOCKET
       browsers.py dialogue SOCKET PAGE.html [--http]   (standard input typed, the screen out)"""

import contextlib
import json
import os
import pathlib
import socket
import socketserver
import sys
import threading
import time

sys.dont_write_bytecode = True


def _ask(path, request, timeout=None):
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as connection:
        connection.settimeout(timeout)
        connection.connect(path)
        connection.sendall(json.dumps(request).encode('utf-8') + b'\n')
        connection.shutdown(socket.SHUT_WR)
        answer = b''
        while chunk := connection.recv(65536):
            answer += chunk
    return json.loads(answer.decode('utf-8'))


def dialogue(path, page, over_http, typed):
    """The screen at the end of the page's dialogue with `typed`, held by the keeper at `path`."""
    answer = _ask(path, {'page': str(pathlib.Path(page).resolve()), 'http': over_http, 'typed': typed})
    if 'error' in answer:
        raise RuntimeError(answer['error'])
    return answer['shown']


class _Keeper(socketserver.ThreadingMixIn, socketserver.UnixStreamServer):
    daemon_threads = True

    def __init__(self, path, engine, idle):
        import browser
        self.browser = browser
        self.engine = engine
        self.idle = idle
        self.lock = threading.Lock()
        self.free = []
        self.every = []
        self.last = time.monotonic()
        self.busy = 0
        super().__init__(path, _Handler)

    def take(self):
        with self.lock:
            self.busy += 1
            if self.free:
                return self.free.pop()
            # One start at a time: a WebKit takes its display from the environment as it starts.
            keeper = contextlib.ExitStack()
            driver = keeper.enter_context(self.browser.start(engine=self.engine))
            self.every.append(keeper)
            return driver, keeper

    def give_back(self, taken, sound):
        with self.lock:
            self.busy -= 1
            self.last = time.monotonic()
            if sound:
                self.free.append(taken)
                return
            self.every.remove(taken[1])
        with contextlib.suppress(Exception):
            taken[1].close()

    def run(self, request):
        taken = self.take()
        sound = False
        try:
            shown = self.browser.dialogue_of_page(taken[0], pathlib.Path(request['page']), request['http'],
                                                  request['typed'])
            # The next case starts from a blank page, as a fresh browser would.
            taken[0].get('about:blank')
            sound = True
            return shown
        finally:
            self.give_back(taken, sound)

    def quit_all(self):
        with self.lock:
            every, self.every, self.free = self.every, [], []
        for keeper in every:
            with contextlib.suppress(Exception):
                keeper.close()


class _Handler(socketserver.StreamRequestHandler):
    def handle(self):
        request = json.loads(self.rfile.readline().decode('utf-8'))
        keeper = self.server
        if request.get('stop'):
            answer = {'stopped': True}
            threading.Thread(target=keeper.shutdown, daemon=True).start()
        elif request.get('ping'):
            answer = {'engine': keeper.engine}
        else:
            try:
                answer = {'shown': keeper.run(request)}
            except Exception as failure:  # the case fails with the browser's own words
                answer = {'error': f'{type(failure).__name__}: {failure}'}
        self.wfile.write(json.dumps(answer).encode('utf-8') + b'\n')


def _serve(path, engine, idle, ready):
    with contextlib.suppress(FileNotFoundError):
        os.unlink(path)
    keeper = _Keeper(path, engine, idle)
    # The first browser now, so that an engine that cannot start fails the start, not each case.
    first = keeper.take()
    first[0].get('about:blank')
    keeper.give_back(first, True)
    os.write(ready, b'ready\n')
    os.close(ready)

    def leave_when_idle():
        while True:
            time.sleep(5)
            with keeper.lock:
                idle_for = time.monotonic() - keeper.last if not keeper.busy else 0
            if idle_for > keeper.idle:
                keeper.shutdown()
                return

    threading.Thread(target=leave_when_idle, daemon=True).start()
    try:
        keeper.serve_forever()
    finally:
        keeper.quit_all()
        keeper.server_close()
        with contextlib.suppress(FileNotFoundError):
            os.unlink(path)


def start(engine, path):
    """A keeper in the background, its output in SOCKET.log; returns once it answers."""
    idle = float(os.environ.get('IDLE', '600'))
    read, write = os.pipe()
    if os.fork() == 0:
        os.close(read)
        os.setsid()
        if os.fork() != 0:
            os._exit(0)
        log = os.open(path + '.log', os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
        null = os.open(os.devnull, os.O_RDONLY)
        os.dup2(null, 0)
        os.dup2(log, 1)
        os.dup2(log, 2)
        status = 0
        try:
            _serve(path, engine, idle, write)
        except BaseException as failure:
            print(f'browsers.py: the {engine} keeper stopped: {failure!r}', file=sys.stderr)
            status = 1
        finally:
            sys.stderr.flush()
            os._exit(status)
    os.close(write)
    with os.fdopen(read) as ready:
        said = ready.readline()
    if said != 'ready\n':
        log = pathlib.Path(path + '.log')
        sys.exit(f'browsers.py: no {engine} keeper at {path}:\n' + (log.read_text() if log.exists() else ''))
    print(f'browsers.py: {_ask(path, {"ping": True}, 60)["engine"]} kept at {path}')


def stop(path):
    """Quits the keeper's browsers; waits until it has left."""
    try:
        _ask(path, {'stop': True}, 60)
    except (FileNotFoundError, ConnectionRefusedError):
        print(f'browsers.py: no keeper at {path}, none to stop')
        return
    deadline = time.monotonic() + 120
    while os.path.exists(path):
        if time.monotonic() > deadline:
            sys.exit(f'browsers.py: the keeper at {path} did not leave')
        time.sleep(0.1)
    print(f'browsers.py: the keeper at {path} has quit its browsers')


def main():
    arguments = sys.argv[1:]
    if len(arguments) == 3 and arguments[0] == 'start':
        start(arguments[1], arguments[2])
    elif len(arguments) == 2 and arguments[0] == 'stop':
        stop(arguments[1])
    elif len(arguments) in (3, 4) and arguments[0] == 'dialogue' and arguments[3:] in ([], ['--http']):
        typed = sys.stdin.buffer.read().decode('utf-8')
        shown = dialogue(arguments[1], arguments[2], len(arguments) == 4, typed)
        sys.stdout.buffer.write(shown.encode('utf-8'))
    else:
        sys.exit(__doc__.split('\n\n')[1])


if __name__ == '__main__':
    main()
