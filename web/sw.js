// Keeps the page's files, so that the page plays without network once it
// has been opened. The build writes the files' checksum into the version:
// a new build is a new cache, taken whole or not at all.
const CACHE = 'kelmoro-@VERSION@';
const FILES = ['index.html', 'kelmoro.js', 'kelmoro.wasm', 'kelmoro.webmanifest',
  'kelmoro-32.png', 'kelmoro-192.png', 'kelmoro-512.png'];

// A new version waits until no page of the old one is open: a page keeps
// the files it started with.
self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, {cache: 'no-cache'})))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('kelmoro-') && k !== CACHE)
      .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The page's own files come from the cache (the page with any options in
// its address), everything else from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let name = url.pathname.slice(scope.pathname.length);
  if (name === '' && request.mode === 'navigate') name = 'index.html';
  if (!FILES.includes(name)) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(name))
    .then((hit) => hit || fetch(request)));
});
