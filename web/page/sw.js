// Keeps the game playable offline: one cache per build holds every file the page loads. A page asks for each
// file with its own build (name?build=VERSION) and is served from that build's cache, so that a new build
// arriving while a page opens never mixes into it.
'use strict';

// Filled in by the build (web/site.py): the build's version, a digest of its files, and each file's SHA-256.
const kVersion = '@VERSION@';
const kFiles = @FILES@;
const kCachePrefix = 'tessera-';
const kCacheName = kCachePrefix + kVersion;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

// Fetches one file and refuses it unless it is this build's: a server updated halfway through the download must
// not leave a cache of two builds. The address is the one the page loads, so that a file the page has just
// downloaded is only revalidated, not sent again.
async function fetchChecked(name) {
  const response = await fetch(new Request(`${name}?build=${kVersion}`, { cache: 'no-cache' }));
  if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
  const digest = hex(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
  if (digest !== kFiles[name]) throw new Error(`${name} is not the file of build ${kVersion}`);
  return response;
}

// A complete new build serves the next page opened at once; pages open now keep playing their own.
self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const responses = await Promise.all(Object.keys(kFiles).map(async (name) => [name, await fetchChecked(name)]));
    const cache = await caches.open(kCacheName);
    await Promise.all(responses.map(([name, response]) => cache.put(name, response)));
    await self.skipWaiting();
  })());
});

// Keeps this build's cache and the one before it, which pages opened before this build arrived still load from;
// older ones go. Cache names are listed in the order they were made.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const others = (await caches.keys()).filter((name) => name.startsWith(kCachePrefix) && name !== kCacheName);
    await Promise.all(others.slice(0, -1).map((name) => caches.delete(name)));
  })());
});

// The file of this build that a request asks for, or null for anything else (which goes to the network).
function cachedName(url) {
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  return Object.hasOwn(kFiles, name) ? name : null;
}

// The cache of the build the page asks for, while it is kept; this build's for a new page.
async function cacheFor(url) {
  const build = url.searchParams.get('build');
  const asked = kCachePrefix + build;
  return caches.open(build && build !== kVersion && await caches.has(asked) ? asked : kCacheName);
}

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  const name = event.request.method === 'GET' ? cachedName(url) : null;
  if (name === null) return;
  event.respondWith((async () => {
    const cache = await cacheFor(url);
    return (await cache.match(name)) ?? fetch(event.request);
  })());
});
