#!/usr/bin/env python3
"""Finishes the web game's site folder once its files are built: writes the service worker with this build's
version and file digests, and stores a gzip copy (and a Brotli one, when python3-brotli is there) beside every
file that compresses, for servers that send precompressed files (web/serve.py, or any static host set up for it).

    site.py SITE --worker TEMPLATE --cache FILE...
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
WORKER = 'sw.js'


def digest(path):
    return hashlib.sha256(path.read_bytes()).hexdigest()


def write_worker(site, template, cached):
    files = {name: digest(site / name) for name in cached}
    version = hashlib.sha256(json.dumps(files, sort_keys=True).encode()).hexdigest()[:16]
    text = template.read_text(encoding='utf-8')
    text = text.replace("'@VERSION@'", json.dumps(version)).replace('@FILES@', json.dumps(files, indent=2))
    (site / WORKER).write_text(text, encoding='utf-8')
    return version


def write_if_smaller(path, original, compressed):
    if len(compressed) < len(original):
        path.write_bytes(compressed)
    else:
        path.unlink(missing_ok=True)


def precompress(path):
    data = path.read_bytes()
    # mtime 0: the same build gives the same bytes.
    write_if_smaller(path.with_name(path.name + '.gz'), data, gzip.compress(data, compresslevel=9, mtime=0))
    if brotli is not None:
        write_if_smaller(path.with_name(path.name + '.br'), data, brotli.compress(data, quality=11))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('site', type=pathlib.Path)
    parser.add_argument('--worker', type=pathlib.Path, required=True, help='the service worker template')
    parser.add_argument('--cache', nargs='+', required=True, help='the files a page loads, relative to SITE')
    args = parser.parse_args()
    missing = [name for name in args.cache if not (args.site / name).is_file()]
    if missing:
        print(f'site.py: not in {args.site}: {", ".join(missing)}', file=sys.stderr)
        return 1
    version = write_worker(args.site, args.worker, args.cache)
    for name in args.cache + [WORKER]:
        if pathlib.Path(name).suffix not in UNCOMPRESSED_SUFFIXES:
            precompress(args.site / name)
    print(f'web site: build {version}, {len(args.cache)} files cached offline'
          f'{", gzip and Brotli" if brotli else ", gzip"}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
