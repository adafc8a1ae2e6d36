// The game's offline copy. The site's assembly fills in the files and a version taken from their
// contents, so each build installs a fresh cache and drops the ones before it.
'use strict';

const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'tumbler-' + VERSION;

self.addEventListener('install', (event) => {
  // "no-cache" revalidates with the server: what the first visit already fetched is not sent again.
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => cache.addAll(FILES.map((url) => new Request(url, { cache: 'no-cache' }))))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('tumbler-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The cache first: the game starts the same with or without a network. Every page address (with
  // a query such as ?seed=..., or as index.html) is the one page, kept once as './'.
  const navigate = request.mode === 'navigate';
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      (navigate ? cache.match('./') : cache.match(request)).then((hit) => hit || fetch(request))));
});

// A notification the game showed brings its page back to the front when it is touched.
self.addEventListener('notificationclick', (event) => {
  event.notification.close();
  event.waitUntil(
    self.clients.matchAll({ type: 'window', includeUncontrolled: true }).then((windows) => {
      for (const w of windows) {
        if ('focus' in w) return w.focus();
      }
      return self.clients.openWindow('./');
    }));
});
