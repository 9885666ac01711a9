#!/usr/bin/env python3
"""Serves the built web game from a folder on 127.0.0.1, with the MIME types browsers insist on for WebAssembly,
and each file's precompressed copy (FILE.br, FILE.gz, written by the build) to browsers that accept it.
Only files inside the folder are sent (a link that leads out of it is not followed), idle connections are closed
and the number of open connections is bounded."""
import argparse
import datetime
import email.utils
import functools
import http.server
import os
import sys
import threading
import urllib.parse
from http import HTTPStatus

# Best first.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))
# A connection that sends nothing for this long is closed, so half-sent requests cannot hold the server.
IDLE_SECONDS = 10.0
# Beyond this many open connections, new ones are answered 503 at once.
MAX_CONNECTIONS = 64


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


def is_inside(folder, path):
    """Whether path, with every link in it followed, is folder or lies within it (folder already resolved)."""
    return os.path.commonpath([folder, os.path.realpath(path)]) == folder


def not_modified_since(header, modified):
    """Whether an If-Modified-Since header dates the file (modified, a POSIX time) as unchanged."""
    try:
        since = email.utils.parsedate_to_datetime(header)
    except (TypeError, IndexError, OverflowError, ValueError):
        return False
    if since.tzinfo is None:
        since = since.replace(tzinfo=datetime.timezone.utc)
    changed = datetime.datetime.fromtimestamp(modified, datetime.timezone.utc).replace(microsecond=0)
    return changed <= since


class MalformedPath(ValueError):
    pass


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
        # A compressed copy asked for by its own name is sent as the bytes it is, not as its original.
        ".br": "application/octet-stream",
        ".gz": "application/gzip",
    }

    def setup(self):
        self.timeout = self.server.idle_seconds
        super().setup()

    def local_path(self):
        """The file or folder in the site that the request's path names; MalformedPath when it names none."""
        path = self.translate_path(self.path)
        try:
            os.fsencode(path)
        except UnicodeEncodeError as error:
            raise MalformedPath from error
        if "\0" in path:
            raise MalformedPath
        return path

    def send_head(self):
        try:
            path = self.local_path()
        except MalformedPath:
            self.send_error(HTTPStatus.BAD_REQUEST, "Malformed path")
            return None
        site = os.path.realpath(self.directory)
        if os.path.isdir(path) and is_inside(site, path):
            if not urllib.parse.urlsplit(self.path).path.endswith("/"):
                return self.redirect_to_folder()
            path = os.path.join(path, "index.html")
        if path.endswith("/") or not os.path.isfile(path) or not is_inside(site, path):
            self.send_error(HTTPStatus.NOT_FOUND, "File not found")
            return None
        encoding, sent = self.choose_copy(site, path)
        try:
            file = open(sent, "rb")
        except OSError:
            self.send_error(HTTPStatus.NOT_FOUND, "File not found")
            return None
        status = os.fstat(file.fileno())
        modified_since = self.headers.get("If-Modified-Since")
        if modified_since and "If-None-Match" not in self.headers and not_modified_since(modified_since,
                                                                                          status.st_mtime):
            file.close()
            self.send_response(HTTPStatus.NOT_MODIFIED)
            self.end_headers()
            return None
        self.send_response(HTTPStatus.OK)
        # The type of the file asked for, not of its compressed copy.
        self.send_header("Content-Type", self.guess_type(path))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(status.st_size))
        self.send_header("Last-Modified", self.date_time_string(status.st_mtime))
        self.end_headers()
        return file

    def choose_copy(self, site, path):
        """The coding and the file to send for path: its best precompressed copy the browser takes, or itself."""
        accepted = accepted_encodings(self.headers.get("Accept-Encoding"))
        for encoding, suffix in ENCODINGS:
            copy = path + suffix
            if encoding in accepted and os.path.isfile(copy) and is_inside(site, copy):
                return encoding, copy
        return None, path

    def redirect_to_folder(self):
        parts = urllib.parse.urlsplit(self.path)
        self.send_response(HTTPStatus.MOVED_PERMANENTLY)
        self.send_header("Location", urllib.parse.urlunsplit(parts._replace(path=parts.path + "/")))
        self.send_header("Content-Length", "0")
        self.end_headers()
        return None

    def end_headers(self):
        # The same address sends different bytes to browsers that accept different encodings.
        self.send_header("Vary", "Accept-Encoding")
        # A rebuilt game is picked up on reload.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        if self.server.verbose:
            super().log_message(format, *args)


class GameServer(http.server.ThreadingHTTPServer):
    """One thread per connection, up to max_connections at once; each connection idle for idle_seconds closes."""

    BUSY = b"HTTP/1.0 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"

    def __init__(self, address, handler, max_connections=MAX_CONNECTIONS, idle_seconds=IDLE_SECONDS,
                 verbose=False):
        super().__init__(address, handler)
        self.idle_seconds = idle_seconds
        self.verbose = verbose
        self.slots = threading.BoundedSemaphore(max_connections)

    def process_request(self, request, client_address):
        if not self.slots.acquire(blocking=False):
            try:
                request.settimeout(1.0)
                request.sendall(self.BUSY)
            except OSError:
                pass
            self.shutdown_request(request)
            return
        try:
            super().process_request(request, client_address)
        except BaseException:
            self.slots.release()
            raise

    def handle_error(self, request, client_address):
        # A browser that stops reading (a closed tab, a cancelled download) is not a fault of the server.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)

    def process_request_thread(self, request, client_address):
        try:
            super().process_request_thread(request, client_address)
        finally:
            self.slots.release()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--verbose", action="store_true", help="log every request")
    args = parser.parse_args()
    handler = functools.partial(GameRequestHandler, directory=args.folder)
    with GameServer(("127.0.0.1", args.port), handler, verbose=args.verbose) as server:
        print(f"Tessera: http://127.0.0.1:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
