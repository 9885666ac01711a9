#!/usr/bin/env python3
"""Finishes the web game's site folder once its files are built: writes the page stamped with this build's
version (a digest of the build's files), the service worker with that version and each file's digest, and a gzip
copy (and a Brotli one, when python3-brotli is there) beside every file that compresses, for servers that send
precompressed files (web/serve.py, or any static host set up for it).

    site.py SITE --page INDEX_TEMPLATE --worker WORKER_TEMPLATE --cache FILE...

The page's template names the version @BUILD@; its copy in SITE is written here, every other file is there already.
"""
import argparse
import gzip
import hashlib
import json
import pathlib
import sys

try:
    import brotli
except ImportError:  # the build then offers gzip alone
    brotli = None

# Already compressed formats gain nothing.
UNCOMPRESSED_SUFFIXES = {'.png'}
PAGE = 'index.html'
WORKER = 'sw.js'


def digest(data):
    return hashlib.sha256(data).hexdigest()


def write_page_and_worker(site, page_template, worker_template, cached):
    """The version covers every other file and the page's template, so the stamped page is covered too."""
    files = {name: digest((site / name).read_bytes()) for name in cached if name != PAGE}
    page = page_template.read_text(encoding='utf-8')
    version = digest(json.dumps({**files, PAGE: digest(page.encode())}, sort_keys=True).encode())[:16]
    stamped = page.replace('@BUILD@', version).encode()
    (site / PAGE).write_bytes(stamped)
    files[PAGE] = digest(stamped)
    worker = worker_template.read_text(encoding='utf-8')
    worker = worker.replace("'@VERSION@'", json.dumps(version)).replace('@FILES@', json.dumps(files, indent=2))
    (site / WORKER).write_text(worker, encoding='utf-8')
    return version


def write_if_smaller(path, original, compressed):
    """A copy that is missing is better than one of an older build: a server would send that instead."""
    if compressed is not None and len(compressed) < len(original):
        path.write_bytes(compressed)
    else:
        path.unlink(missing_ok=True)


def precompress(path):
    data = path.read_bytes()
    # mtime 0: the same build gives the same bytes.
    write_if_smaller(path.with_name(path.name + '.gz'), data, gzip.compress(data, compresslevel=9, mtime=0))
    write_if_smaller(path.with_name(path.name + '.br'), data,
                     brotli.compress(data, quality=11) if brotli is not None else None)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('site', type=pathlib.Path)
    parser.add_argument('--page', type=pathlib.Path, required=True, help='the page template')
    parser.add_argument('--worker', type=pathlib.Path, required=True, help='the service worker template')
    parser.add_argument('--cache', nargs='+', required=True, help='the files a page loads, relative to SITE')
    args = parser.parse_args()
    missing = [name for name in args.cache if name != PAGE and not (args.site / name).is_file()]
    if PAGE not in args.cache or missing:
        print(f'site.py: --cache needs {PAGE}, and these in {args.site}: {", ".join(missing)}', file=sys.stderr)
        return 1
    version = write_page_and_worker(args.site, args.page, args.worker, args.cache)
    for name in args.cache + [WORKER]:
        if pathlib.Path(name).suffix not in UNCOMPRESSED_SUFFIXES:
            precompress(args.site / name)
    print(f'web site: build {version}, {len(args.cache)} files cached offline'
          f'{", gzip and Brotli" if brotli else ", gzip"}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
