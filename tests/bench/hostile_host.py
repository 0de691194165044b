#!/usr/bin/env python3
"""hostile_host.py ROOT PORT [--endless NAME [--piece BYTES] [--every SECONDS]] [--announce BYTES]
[--redirect PREFIX]...: a data host that serves the files under ROOT, answers the hit counter and misbehaves
as asked:

  --endless NAME   /NAME is a body that never ends: chunked, with no length to refuse it by, of hex digits
                   ("5A" over and over), in pieces of --piece bytes (256 KiB unless set), one every --every
                   seconds (0 unless set: as fast as the client takes them);
  --announce BYTES every data file (a .dat or .ini file) is announced with a Content-Length of BYTES, sent
                   as it is, and the connection closed after it, whatever its real length;
  --redirect PREFIX a request whose path starts with /PREFIX is answered 302 to the same path on a host
                   name of its own, "N.stall.test" with N counting the redirects, on the same port (may
                   be given more than once).

Other files go out as they are. Prints "serving" once it listens; each request goes to stderr.
"""

import argparse
import http.server
import itertools
import os
import sys
import time

arguments = argparse.ArgumentParser()
arguments.add_argument("root")
arguments.add_argument("port", type=int)
arguments.add_argument("--endless")
arguments.add_argument("--piece", type=int, default=256 * 1024)
arguments.add_argument("--every", type=float, default=0)
arguments.add_argument("--announce", type=int)
arguments.add_argument("--redirect", action="append", default=[])
options = arguments.parse_args()
piece = b"5A" * (options.piece // 2)
redirects = itertools.count(1)


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=options.root, **kwargs)

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        if path.startswith("/count/"):
            body = b"<html><body>counted</body></html>\n"
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        elif any(path.startswith("/" + prefix) for prefix in options.redirect):
            self.send_redirect()
        elif options.endless and path == "/" + options.endless:
            self.send_endless()
        elif options.announce is not None and path.endswith((".dat", ".ini")):
            self.send_with_announced_length(path)
        else:
            super().do_GET()

    def send_endless(self):
        self.send_response(200)
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        chunk = b"%X\r\n" % len(piece) + piece + b"\r\n"
        try:
            while True:
                self.wfile.write(chunk)
                self.wfile.flush()
                time.sleep(options.every)
        except OSError:
            self.close_connection = True

    def send_redirect(self):
        self.send_response(302)
        self.send_header("Location", f"http://{next(redirects)}.stall.test:{options.port}{self.path}")
        self.send_header("Content-Length", "0")
        self.end_headers()

    def send_with_announced_length(self, path):
        try:
            with open(os.path.join(options.root, path.lstrip("/")), "rb") as file:
                body = file.read()
        except OSError:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Length", str(options.announce))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)
        self.close_connection = True


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True


with Server(("127.0.0.1", options.port), Handler) as server:
    print("serving", file=sys.stderr, flush=True)
    server.serve_forever()
