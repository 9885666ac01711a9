#!/usr/bin/env python3
"""The game's server sends each file's precompressed copy to browsers that take it, with the original's type, only
files inside its folder, a plain 400 for a path that names no file, and it cannot be held by idle connections."""
import functools
import gzip
import http.client
import pathlib
import socket
import sys
import tempfile
import threading
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
import serve  # noqa: E402  (web/serve.py)

CODE = b'\0asm' + bytes(range(256)) * 64
# Compressed once: gzip stamps the time into its header, so a copy made a second later differs.
CODE_GZ = gzip.compress(CODE)


def start_server(folder, **options):
    handler = functools.partial(serve.GameRequestHandler, directory=folder)
    server = serve.GameServer(('127.0.0.1', 0), handler, **options)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def stop_server(server):
    server.shutdown()
    server.server_close()


def raw_request(server, data, wait=5.0):
    """What the server answers to the bytes sent, until it closes the connection ('' when it closes silently)."""
    with socket.create_connection(server.server_address, timeout=wait) as connection:
        connection.sendall(data)
        answer = b''
        while chunk := connection.recv(4096):
            answer += chunk
    return answer


class ServeTests(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.outside = tempfile.TemporaryDirectory()
        secret = pathlib.Path(cls.outside.name) / 'secret.txt'
        secret.write_text('not for the web')
        site = pathlib.Path(cls.folder.name) / 'site'
        site.mkdir()
        cls.site = site
        (site / 'tessera.wasm').write_bytes(CODE)
        (site / 'tessera.wasm.gz').write_bytes(CODE_GZ)
        (site / 'tessera.wasm.br').write_bytes(b'brotli bytes')
        (site / 'index.html').write_text('<!doctype html>')
        (site / 'index.html.gz').write_bytes(gzip.compress(b'<!doctype html>'))
        (site / 'index.html.br').write_bytes(b'brotli page')
        (site / 'icon.png').write_bytes(b'\x89PNG')
        (site / 'same-icon.png').symlink_to('icon.png')
        # Links that lead out of the site: to a file beside it, to a folder, and one whose copy does.
        (site / 'passwd-link').symlink_to(secret)
        (site / 'outside').symlink_to(cls.outside.name)
        (site / 'notes.txt').write_text('notes')
        (site / 'notes.txt.gz').symlink_to(secret)
        (site / 'wasm-folder').mkdir()
        cls.server = start_server(str(site))

    @classmethod
    def tearDownClass(cls):
        stop_server(cls.server)
        cls.folder.cleanup()
        cls.outside.cleanup()

    def get(self, path, accept=None, headers=None):
        connection = http.client.HTTPConnection('127.0.0.1', self.server.server_address[1])
        headers = dict(headers or {})
        if accept is not None:
            headers['Accept-Encoding'] = accept
        connection.request('GET', path, headers=headers)
        response = connection.getresponse()
        body = response.read()
        connection.close()
        return response, body

    def test_each_browser_gets_the_best_copy_it_accepts(self):
        cases = [
            ('br, gzip', 'br', b'brotli bytes'),
            ('gzip, deflate', 'gzip', CODE_GZ),
            ('gzip;q=1, br;q=0', 'gzip', CODE_GZ),
            ('GZIP', 'gzip', CODE_GZ),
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

    def test_only_files_inside_the_site_are_sent(self):
        for path in ['/passwd-link', '/outside/secret.txt', '/outside/', '/outside', '/wasm-folder/']:
            with self.subTest(path=path):
                response, body = self.get(path)
                self.assertEqual(response.status, 404)
                self.assertNotIn(b'not for the web', body)
        # A copy that leads out is passed over for the file itself.
        response, body = self.get('/notes.txt', 'gzip')
        self.assertEqual((response.status, response.getheader('Content-Encoding'), body), (200, None, b'notes'))
        # A link that stays inside is an ordinary file.
        response, body = self.get('/same-icon.png')
        self.assertEqual((response.status, body), (200, b'\x89PNG'))

    def test_a_path_that_cannot_name_a_file_is_a_bad_request(self):
        for path in [b'/%00', b'/tessera.wasm%00.png', b'/\x00', b'/%ED%A0%80', b'/%ff%fe.js']:
            with self.subTest(path=path):
                answer = raw_request(self.server, b'GET ' + path + b' HTTP/1.0\r\n\r\n')
                expected = b'HTTP/1.0 404' if path == b'/%ff%fe.js' else b'HTTP/1.0 400'
                self.assertTrue(answer.startswith(expected), answer[:80])
        # The server still answers.
        self.assertEqual(self.get('/icon.png')[0].status, 200)

    def test_every_variant_is_sent_with_its_own_headers(self):
        cases = [
            # A compressed copy asked for by name is its own bytes, in no coding.
            ('/index.html.br', 'br', 'application/octet-stream', None, b'brotli page'),
            ('/tessera.wasm.gz', 'gzip', 'application/gzip', None, CODE_GZ),
            ('/index.html', 'br', 'text/html', 'br', b'brotli page'),
            ('/', 'identity', 'text/html', None, b'<!doctype html>'),
        ]
        for path, accept, kind, encoding, body in cases:
            with self.subTest(path=path, accept=accept):
                response, received = self.get(path, accept)
                self.assertEqual(response.status, 200)
                self.assertEqual(response.getheader('Content-Type'), kind)
                self.assertEqual(response.getheader('Content-Encoding'), encoding)
                self.assertEqual(received, body)
        # Nothing is sent with a 304, so nothing is coded.
        response, body = self.get('/tessera.wasm', 'br', {'If-Modified-Since': 'Fri, 01 Jan 2100 00:00:00 GMT'})
        self.assertEqual((response.status, response.getheader('Content-Encoding'), body), (304, None, b''))
        self.assertEqual(response.getheader('Vary'), 'Accept-Encoding')


class ConnectionTests(unittest.TestCase):
    """Connections that send a request's beginning and then nothing are closed, and cannot crowd the server out."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        (pathlib.Path(self.folder.name) / 'index.html').write_text('<!doctype html>')

    def tearDown(self):
        self.folder.cleanup()

    def test_a_half_sent_request_is_closed_when_it_goes_quiet(self):
        server = start_server(self.folder.name, idle_seconds=0.2)
        try:
            # The server closes it (an empty answer) long before the client would give up.
            self.assertEqual(raw_request(server, b'GET / HTTP/1.1\r\nHost: x', wait=10.0), b'')
        finally:
            stop_server(server)

    def test_connections_beyond_the_bound_are_told_the_server_is_busy(self):
        server = start_server(self.folder.name, max_connections=2, idle_seconds=30.0)
        held = [socket.create_connection(server.server_address, timeout=5) for _ in range(2)]
        try:
            for connection in held:
                connection.sendall(b'GET / HTTP/1.1\r\n')
            answer = raw_request(server, b'GET / HTTP/1.0\r\n\r\n')
            self.assertTrue(answer.startswith(b'HTTP/1.0 503'), answer[:80])
        finally:
            for connection in held:
                connection.close()
        try:
            # Once the held connections close, their places are free again.
            for _ in range(50):
                answer = raw_request(server, b'GET / HTTP/1.0\r\n\r\n')
                if not answer.startswith(b'HTTP/1.0 503'):
                    break
                threading.Event().wait(0.1)
            self.assertTrue(answer.startswith(b'HTTP/1.0 200'), answer[:80])
        finally:
            stop_server(server)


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
