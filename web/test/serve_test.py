#!/usr/bin/env python3
"""The game's server sends each file's precompressed copy to browsers that take it, with the original's type."""
import functools
import gzip
import http.client
import http.server
import pathlib
import sys
import tempfile
import threading
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
import serve  # noqa: E402  (web/serve.py)

CODE = b'\0asm' + bytes(range(256)) * 64


class ServeTests(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        site = pathlib.Path(cls.folder.name)
        (site / 'tessera.wasm').write_bytes(CODE)
        (site / 'tessera.wasm.gz').write_bytes(gzip.compress(CODE))
        (site / 'tessera.wasm.br').write_bytes(b'brotli bytes')
        (site / 'index.html').write_text('<!doctype html>')
        (site / 'index.html.gz').write_bytes(gzip.compress(b'<!doctype html>'))
        (site / 'icon.png').write_bytes(b'\x89PNG')
        handler = functools.partial(serve.GameRequestHandler, directory=cls.folder.name)
        cls.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        cls.server.verbose = False
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()
        cls.folder.cleanup()

    def get(self, path, accept=None):
        connection = http.client.HTTPConnection('127.0.0.1', self.server.server_address[1])
        connection.request('GET', path, headers={'Accept-Encoding': accept} if accept is not None else {})
        response = connection.getresponse()
        body = response.read()
        connection.close()
        return response, body

    def test_each_browser_gets_the_best_copy_it_accepts(self):
        cases = [
            ('br, gzip', 'br', b'brotli bytes'),
            ('gzip, deflate', 'gzip', gzip.compress(CODE)),
            ('gzip;q=1, br;q=0', 'gzip', gzip.compress(CODE)),
            ('GZIP', 'gzip', gzip.compress(CODE)),
            ('br;q=0, gzip;q=0', None, CODE),
            ('identity', None, CODE),
            (None, None, CODE),
        ]
        for accept, encoding, body in cases:
            with self.subTest(accept=accept):
                response, received = self.get('/tessera.wasm', accept)
                self.assertEqual(response.status, 200)
                self.assertEqual(response.getheader('Content-Type'), 'application/wasm')
                self.assertEqual(response.getheader('Content-Encoding'), encoding)
                self.assertEqual(response.getheader('Vary'), 'Accept-Encoding')
                self.assertEqual(received, body)
                self.assertEqual(int(response.getheader('Content-Length')), len(body))

    def test_the_folder_serves_its_page_compressed(self):
        response, body = self.get('/?from=home-screen', 'gzip')
        self.assertEqual(response.status, 200)
        self.assertEqual(response.getheader('Content-Type'), 'text/html')
        self.assertEqual(gzip.decompress(body), b'<!doctype html>')

    def test_files_without_a_copy_and_missing_files(self):
        response, body = self.get('/icon.png', 'br, gzip')
        self.assertEqual((response.status, response.getheader('Content-Encoding'), body), (200, None, b'\x89PNG'))
        response, _ = self.get('/missing.js', 'gzip')
        self.assertEqual(response.status, 404)
        response, _ = self.get('/../../etc/passwd', 'gzip')
        self.assertEqual(response.status, 404)


class BuiltSiteTests(unittest.TestCase):
    """The build's own site folder, when given: every compressed copy decodes to its file."""

    def test_copies_match_their_files(self):
        site = pathlib.Path(SITE) if SITE else None
        if site is None:
            self.skipTest('no site folder given')
        copies = sorted(site.glob('*.gz'))
        self.assertTrue(any(p.name == 'tessera.wasm.gz' for p in copies))
        for copy in copies:
            with self.subTest(copy=copy.name):
                self.assertEqual(gzip.decompress(copy.read_bytes()), copy.with_suffix('').read_bytes())


SITE = None

if __name__ == '__main__':
    if len(sys.argv) > 1 and not sys.argv[1].startswith('-'):
        SITE = sys.argv.pop(1)
    unittest.main()
