#!/usr/bin/env python3
"""The site server (tools/web/serve.py): the encoding each browser gets, and what it never serves."""
import gzip
import http.client
import os
import socket
import subprocess
import sys
import tempfile
import time
import unittest

SERVE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools', 'web', 'serve.py')


def free_port():
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


class ServeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.site = tempfile.TemporaryDirectory()
        d = cls.site.name
        cls.files = {'index.html': b'<!doctype html>page' * 50, 'index.wasm': b'\0asm' + bytes(range(256)) * 40,
                     'index.js': b'var x = 1;\n' * 300, 'icon.png': b'\x89PNG fake'}
        for name, body in cls.files.items():
            with open(os.path.join(d, name), 'wb') as f:
                f.write(body)
        for name in ('index.html', 'index.wasm', 'index.js', 'icon.png'):
            with open(os.path.join(d, name + '.gz'), 'wb') as f:
                f.write(gzip.compress(cls.files[name]))
        for name in ('index.html', 'index.wasm'):
            with open(os.path.join(d, name + '.br'), 'wb') as f:
                f.write(b'BROTLI:' + name.encode())
        # Each copy made from its file has the file's time; index.js.gz is from an earlier build.
        for name in os.listdir(d):
            base, ext = os.path.splitext(name)
            if ext in ('.gz', '.br'):
                t = os.path.getmtime(os.path.join(d, base))
                os.utime(os.path.join(d, name), (t, t))
        old = time.time() - 3600
        os.utime(os.path.join(d, 'index.js.gz'), (old, old))
        with open(os.path.join(os.path.dirname(d), 'secret.html'), 'wb') as f:
            f.write(b'not the site')
        cls.port = free_port()
        cls.server = subprocess.Popen([sys.executable, SERVE, d, str(cls.port)], stderr=subprocess.DEVNULL)
        for _ in range(100):
            try:
                socket.create_connection(('127.0.0.1', cls.port), timeout=0.2).close()
                break
            except OSError:
                time.sleep(0.05)

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait()
        os.remove(os.path.join(os.path.dirname(cls.site.name), 'secret.html'))
        cls.site.cleanup()

    def get(self, path, accept=None):
        c = http.client.HTTPConnection('127.0.0.1', self.port, timeout=10)
        c.request('GET', path, headers={'Accept-Encoding': accept} if accept is not None else {})
        r = c.getresponse()
        body = r.read()
        c.close()
        return r, body

    def test_each_browser_gets_an_encoding_it_takes(self):
        # (path, Accept-Encoding, encoding sent, body as the browser decodes it)
        cases = [
            ('/index.wasm', 'gzip, deflate, br', 'br', b'BROTLI:index.wasm'),
            ('/', 'br;q=1.0, gzip;q=0.5', 'br', b'BROTLI:index.html'),
            ('/index.wasm', 'gzip, br;q=0', 'gzip', self.files['index.wasm']),
            ('/index.html', 'GZIP', 'gzip', self.files['index.html']),
            ('/index.wasm', None, None, self.files['index.wasm']),
            ('/index.wasm', 'identity', None, self.files['index.wasm']),
            # A compressed copy from another version of its file is never sent.
            ('/index.js', 'gzip', None, self.files['index.js']),
            # Images are sent as they are, whatever lies beside them.
            ('/icon.png', 'gzip', None, self.files['icon.png']),
        ]
        for path, accept, encoding, plain in cases:
            with self.subTest(path=path, accept=accept):
                r, body = self.get(path, accept)
                self.assertEqual(r.status, 200)
                self.assertEqual(r.getheader('Content-Encoding'), encoding)
                self.assertEqual(int(r.getheader('Content-Length')), len(body))
                if encoding == 'gzip':
                    body = gzip.decompress(body)
                self.assertEqual(body, plain)
                if path != '/icon.png':
                    self.assertEqual(r.getheader('Vary'), 'Accept-Encoding')
                self.assertEqual(r.getheader('Content-Type').split(';')[0],
                                 'application/wasm' if path.endswith('.wasm') else
                                 'image/png' if path.endswith('.png') else
                                 'text/javascript' if path.endswith('.js') else 'text/html')

    def test_only_the_sites_own_files(self):
        for path in ('/index.wasm.gz', '/index.html.br', '/../secret.html', '/%2e%2e/secret.html', '/nothing.js'):
            with self.subTest(path=path):
                r, _ = self.get(path, 'gzip, br')
                self.assertEqual(r.status, 404)

    def test_an_unchanged_file_is_not_sent_again(self):
        r, _ = self.get('/index.wasm', 'br')
        c = http.client.HTTPConnection('127.0.0.1', self.port, timeout=10)
        c.request('GET', '/index.wasm', headers={'Accept-Encoding': 'br', 'If-Modified-Since': r.getheader('Last-Modified')})
        again = c.getresponse()
        self.assertEqual(again.status, 304)
        self.assertEqual(again.read(), b'')
        c.close()


if __name__ == '__main__':
    unittest.main()
