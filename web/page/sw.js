// Keeps the game playable offline: one cache per build holds every file the page loads, and each page is
// served whole from the cache of the build that was active when it opened.
'use strict';

// Filled in by the build (web/site.py): the build's version, a digest of its files, and each file's SHA-256.
const kVersion = '@VERSION@';
const kFiles = @FILES@;
const kCachePrefix = 'tessera-';
const kCacheName = kCachePrefix + kVersion;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

// Fetches one file past the browser's HTTP cache and refuses it unless it is this build's: a server updated
// halfway through the download must not leave a cache of two builds.
async function fetchChecked(name) {
  const response = await fetch(new Request(name, { cache: 'reload' }));
  if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
  const digest = hex(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
  if (digest !== kFiles[name]) throw new Error(`${name} is not the file of build ${kVersion}`);
  return response;
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const responses = await Promise.all(Object.keys(kFiles).map(async (name) => [name, await fetchChecked(name)]));
    const cache = await caches.open(kCacheName);
    await Promise.all(responses.map(([name, response]) => cache.put(name, response)));
  })());
});

// A new build waits until a page asks it to take over (tessera-page.js does so only before the game loads).
self.addEventListener('message', (event) => {
  if (event.data === 'activate') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(kCachePrefix) && name !== kCacheName) await caches.delete(name);
    }
  })());
});

// The file of this build that a request asks for, or null for anything else (which goes to the network).
function cachedName(request) {
  if (request.method !== 'GET') return null;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  return Object.hasOwn(kFiles, name) ? name : null;
}

self.addEventListener('fetch', (event) => {
  const name = cachedName(event.request);
  if (name === null) return;
  event.respondWith((async () => {
    const cache = await caches.open(kCacheName);
    return (await cache.match(name)) ?? fetch(event.request);
  })());
});
