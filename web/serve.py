#!/usr/bin/env python3
"""Serves the built web game from a folder on 127.0.0.1, with the MIME types browsers insist on for WebAssembly,
and each file's precompressed copy (FILE.br, FILE.gz, written by the build) to browsers that accept it."""
import argparse
import functools
import http.server
import os
import sys
import urllib.parse

# Best first.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted_encodings(header):
    """The content codings an Accept-Encoding header allows (those with a quality above zero), lower case."""
    accepted = set()
    for item in (header or "").split(","):
        name, _, params = item.strip().partition(";")
        quality = 1.0
        for param in params.split(";"):
            key, _, value = param.strip().partition("=")
            if key == "q":
                try:
                    quality = float(value)
                except ValueError:
                    quality = 0.0
        if name and quality > 0:
            accepted.add(name.strip().lower())
    return accepted


class GameRequestHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".svg": "image/svg+xml",
        ".html": "text/html",
        ".webmanifest": "application/manifest+json",
        ".png": "image/png",
    }

    def send_head(self):
        self.content_encoding = None
        return super().send_head()

    def translate_path(self, path):
        """The file to send: the precompressed copy of the one asked for when the browser takes it."""
        wanted = super().translate_path(path)
        if os.path.isdir(wanted) and urllib.parse.urlsplit(path).path.endswith("/"):
            wanted = os.path.join(wanted, "index.html")
        self.original_path = wanted
        if not os.path.isfile(wanted):
            return wanted
        accepted = accepted_encodings(self.headers.get("Accept-Encoding"))
        for encoding, suffix in ENCODINGS:
            if encoding in accepted and os.path.isfile(wanted + suffix):
                self.content_encoding = encoding
                return wanted + suffix
        return wanted

    def guess_type(self, path):
        # The type of the file asked for, not of its compressed copy.
        return super().guess_type(self.original_path)

    def end_headers(self):
        if getattr(self, "content_encoding", None):
            self.send_header("Content-Encoding", self.content_encoding)
        # The same address sends different bytes to browsers that accept different encodings.
        self.send_header("Vary", "Accept-Encoding")
        # A rebuilt game is picked up on reload.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        if self.server.verbose:
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--verbose", action="store_true", help="log every request")
    args = parser.parse_args()
    handler = functools.partial(GameRequestHandler, directory=args.folder)
    with http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler) as server:
        server.verbose = args.verbose
        print(f"Tessera: http://127.0.0.1:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
