#!/usr/bin/env python3
"""endless_host.py ROOT PORT ENDLESS_NAME PACE: a data host that serves the files under ROOT as they are,
answers the hit counter, and answers /ENDLESS_NAME with a body that never ends: chunked, with no length
to refuse it by, of hex digits ("5A" over and over). PACE "stream" sends it as fast as the client takes
it; "drip" sends 1 KB a second. Prints "serving" once it listens; each request goes to stderr.
"""

import http.server
import sys
import time

root, port, endless_name, pace = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
piece = b"5A" * (128 * 1024 if pace == "stream" else 512)


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=root, **kwargs)

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        if path.startswith("/count/"):
            body = b"<html><body>counted</body></html>\n"
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        elif path == "/" + endless_name:
            self.send_endless()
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
                if pace == "drip":
                    time.sleep(1)
        except OSError:
            self.close_connection = True


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True


with Server(("127.0.0.1", port), Handler) as server:
    print("serving", file=sys.stderr, flush=True)
    server.serve_forever()
