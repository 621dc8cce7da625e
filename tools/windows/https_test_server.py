#!/usr/bin/env python3
"""A loopback https server for the Windows build's test of its posts to a score server.

POST /api/runs answers 201 when the body is a JSON object and 400 otherwise; nothing else is
served. It listens on a free port of 127.0.0.1 and writes the port to PORT_FILE.
   https_test_server.py CERT.pem KEY.pem PORT_FILE
"""
import http.server
import json
import ssl
import sys


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(min(length, 4 * 1024 * 1024))
        try:
            ok = self.path == "/api/runs" and isinstance(json.loads(body), dict)
        except ValueError:
            ok = False
        self.send_response(201 if ok else 400)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", "2")
        self.end_headers()
        self.wfile.write(b"{}")

    def log_message(self, *args):
        pass


def main():
    cert, key, port_file = sys.argv[1:4]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    with open(port_file, "w") as f:
        f.write(str(server.server_address[1]))
    server.serve_forever()


if __name__ == "__main__":
    main()
