#!/usr/bin/env python3
"""Serves the web game's site folder (build-web/site/) on this machine, and nothing else.

    serve.py SITE_DIR PORT

Only regular files inside SITE_DIR are served, with the types a browser needs (the .wasm as
application/wasm so that it compiles while it downloads); no folder listings. The page and its
worker are revalidated on every visit so that a new version is seen at once. Where the build
left FILE.br or FILE.gz beside a file (with the file's own modification time, so made from this
version of it), a browser that accepts that encoding gets it, with its Content-Encoding: the
download is some 40 % of the plain files.
"""
import email.utils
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


# The encodings kept beside a file, best first.
ENCODINGS = (('br', '.br'), ('gzip', '.gz'))
COMPRESSED = {'.html', '.js', '.wasm', '.webmanifest'}


def accepted_encodings(header):
    """The encodings an Accept-Encoding header takes (any with a q above 0)."""
    names = set()
    for part in header.split(','):
        bits = part.split(';')
        name = bits[0].strip().lower()
        q = 1.0
        for b in bits[1:]:
            k, _, v = b.strip().partition('=')
            if k.strip().lower() == 'q':
                try:
                    q = float(v)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            names.add(name)
    return names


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
        body, encoding = real, None
        if ext in COMPRESSED:
            takes = accepted_encodings(self.headers.get('Accept-Encoding', ''))
            for name, suffix in ENCODINGS:
                packed = real + suffix
                # A copy whose time is not its file's was made from another version of it.
                if name in takes and os.path.isfile(packed) and abs(os.path.getmtime(packed) - os.path.getmtime(real)) < 0.002:
                    body, encoding = packed, name
                    break
        f = open(body, 'rb')
        try:
            mtime = int(os.path.getmtime(real))
            since = self.headers.get('If-Modified-Since')
            if since:
                try:
                    when = email.utils.parsedate_to_datetime(since).timestamp()
                except (TypeError, ValueError, IndexError, OverflowError):
                    when = None
                if when is not None and mtime <= when:
                    self.send_response(304)
                    if ext in COMPRESSED:
                        self.send_header('Vary', 'Accept-Encoding')
                    self.end_headers()
                    f.close()
                    return None
            self.send_response(200)
            self.send_header('Content-Type', TYPES[ext])
            if ext in COMPRESSED:
                # Caches must keep the encodings apart.
                self.send_header('Vary', 'Accept-Encoding')
            if encoding:
                self.send_header('Content-Encoding', encoding)
            self.send_header('Content-Length', str(os.fstat(f.fileno()).st_size))
            self.send_header('Last-Modified', self.date_time_string(mtime))
            self.end_headers()
            return f
        except BaseException:
            f.close()
            raise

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
