#!/usr/bin/env python3
"""Serves the web game's site folder (build-web/site/) on this machine, and nothing else.

    serve.py SITE_DIR PORT

Only regular files inside SITE_DIR are served, with the types a browser needs (the .wasm as
application/wasm so that it compiles while it downloads); no folder listings. The page and its
worker are revalidated on every visit so that a new version is seen at once.
"""
import http.server
import os
import sys

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json',
    '.png': 'image/png',
}


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = TYPES

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, 'index.html')
        root = os.path.realpath(self.directory)
        real = os.path.realpath(path)
        ext = os.path.splitext(real)[1]
        if not real.startswith(root + os.sep) or not os.path.isfile(real) or ext not in TYPES:
            self.send_error(404)
            return None
        return super().send_head()

    def list_directory(self, path):
        self.send_error(404)
        return None

    def end_headers(self):
        if self.path.split('?')[0] in ('/', '/index.html', '/sw.js', '/manifest.webmanifest'):
            self.send_header('Cache-Control', 'no-cache')
        super().end_headers()


def main():
    if len(sys.argv) != 3 or not sys.argv[2].isdigit():
        print('usage: serve.py SITE_DIR PORT', file=sys.stderr)
        return 2
    site, port = sys.argv[1], int(sys.argv[2])
    if not os.path.isfile(os.path.join(site, 'index.html')):
        print(f'serve.py: no index.html in {site}', file=sys.stderr)
        return 1

    def handler(*args, **kwargs):
        return SiteHandler(*args, directory=site, **kwargs)

    with http.server.ThreadingHTTPServer(('127.0.0.1', port), handler) as server:
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
