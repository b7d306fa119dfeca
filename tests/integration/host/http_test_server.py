#!/usr/bin/env python3
"""HTTP server for the download tests. Listens on 127.0.0.1 at a free port, which it prints
as its first line, and serves until its standard input closes."""
import http.server
import socketserver
import sys
import threading
import time
import urllib.parse


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def head(self, status, length=None, extra=()):
        self.send_response(status)
        if length is not None:
            self.send_header("Content-Length", str(length))
        for name, value in extra:
            self.send_header(name, value)
        self.send_header("Connection", "close")
        self.end_headers()

    def do_GET(self):
        url = urllib.parse.urlparse(self.path)
        query = dict(urllib.parse.parse_qsl(url.query))
        size = int(query.get("size", "3000"))
        route = url.path
        if route == "/large":
            self.head(200, size)
            block = b"\x5a" * (1 << 20)
            while size > 0:
                self.wfile.write(block[:size])
                size -= len(block)
            return
        body = bytes(i % 251 for i in range(size))
        if route == "/bytes":
            self.head(200, size)
            self.wfile.write(body)
        elif route == "/headers":
            text = "%s\n%s" % (self.headers.get("User-Agent"), self.headers.get("Accept"))
            self.head(200, len(text.encode()))
            self.wfile.write(text.encode())
        elif route == "/not_found":
            html = b"<html><body>404 Not Found</body></html>"
            self.head(404, len(html), [("Content-Type", "text/html")])
            self.wfile.write(html)
        elif route == "/chunked":
            self.head(200, None, [("Transfer-Encoding", "chunked")])
            self.wfile.write(b"5\r\nhello\r\n0\r\n\r\n")
        elif route == "/redirect":
            self.head(302, 0, [("Location", "/bytes?size=%d" % size)])
        elif route == "/not_a_redirect":
            # No Location header: the "I" of this name is the byte 0xDD ("İ" in ISO 8859-9).
            choices = b"pick one"
            self.head(300, len(choices), [("LOCAT\xddON", "/bytes")])
            self.wfile.write(choices)
        elif route == "/slow":
            # Chunks every 30 ms, with one pause of 400 ms in the middle.
            pieces = int(query.get("pieces", "20"))
            piece = size // pieces
            self.head(200, piece * pieces)
            for i in range(pieces):
                self.wfile.write(body[:piece])
                self.wfile.flush()
                time.sleep(0.4 if i == pieces // 2 else 0.03)
        elif route == "/cut":
            self.head(200, size)
            self.wfile.write(body[: size // 2])
            self.wfile.flush()
            self.connection.shutdown(2)
        elif route == "/stall":
            self.head(200, size)
            self.wfile.write(body[:10])
            self.wfile.flush()
            time.sleep(float(query.get("seconds", "5")))
        else:
            self.head(500, 0)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def main():
    server = Server(("127.0.0.1", 0), Handler)
    print(server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
