#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""An RFC 3161 time-stamp server for the signing checks, on 127.0.0.1 only.

    time-stamps.py OPENSSL CONFIG PORT_FILE LOG

Each POSTed request (application/timestamp-query) is answered by `openssl ts -reply` with
CONFIG, the time-stamp authority's own section [tsa]; the port it listens on, taken free, is
written to PORT_FILE once it listens, and each request's outcome goes to LOG, one a line.
"""
import http.server
import os
import subprocess
import sys
import tempfile

openssl, config, port_file, log = sys.argv[1:5]


class Stamps(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        with tempfile.TemporaryDirectory() as work:
            asked = os.path.join(work, "query.tsq")
            answer = os.path.join(work, "reply.tsr")
            with open(asked, "wb") as file:
                file.write(query)
            done = subprocess.run([openssl, "ts", "-reply", "-config", config, "-queryfile", asked,
                                   "-out", answer], capture_output=True, text=True)
            with open(log, "a") as file:
                said = " ".join(done.stderr.split())
                file.write(f"{self.headers.get('Content-Type')} {len(query)} bytes: status {done.returncode} {said}\n")
            if done.returncode != 0:
                self.send_error(500)
                return
            with open(answer, "rb") as file:
                reply = file.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, format, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Stamps)
with open(port_file + ".new", "w") as file:
    file.write(f"{server.server_address[1]}\n")
os.rename(port_file + ".new", port_file)
server.serve_forever()
