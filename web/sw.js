// The game's offline copy. The build writes this version's files here with their SHA-256; the
// worker keeps exactly those, checked, in a cache of the version's own. A new version installs
// beside the old and takes over only once no page of the old one is open, so no page ever
// mixes the two; a file that does not match its hash (a half-finished deploy) fails the
// install and the old version stays.
const VERSION = '{{{ VERSION }}}';
const FILES = {{{ FILES }}};
const CACHE = 'plinkora-' + VERSION;

async function sha256(buffer) {
  const h = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(h, (b) => b.toString(16).padStart(2, '0')).join('');
}

async function fill() {
  const cache = await caches.open(CACHE);
  for (const [path, hash] of Object.entries(FILES)) {
    // Revalidated, never taken from the HTTP cache unchecked: it may hold the old version.
    const res = await fetch(path, { cache: 'no-cache' });
    if (!res.ok) throw new Error(path + ': ' + res.status);
    const body = await res.arrayBuffer();
    if ((await sha256(body)) !== hash) throw new Error(path + ' is not of version ' + VERSION);
    const type = res.headers.get('Content-Type') || 'application/octet-stream';
    await cache.put(path, new Response(body, { headers: { 'Content-Type': type } }));
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil(fill().catch(async (e) => {
    await caches.delete(CACHE);
    throw e;
  }));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const old = (await caches.keys()).filter((k) => k.startsWith('plinkora-') && k !== CACHE);
    await Promise.all(old.map((k) => caches.delete(k)));
    // The first version takes the page that installed it (its files came from the same
    // server); a later one waits for pages of its own, so a running page is never switched.
    if (old.length === 0) await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET') return;
  const url = new URL(req.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const path = url.pathname.slice(scope.pathname.length) || 'index.html';
  if (!Object.prototype.hasOwnProperty.call(FILES, path)) {
    // Any other page of the site is the server's while it answers; offline it leads to the
    // game, at its own address so that its files are found.
    if (req.mode !== 'navigate') return;
    event.respondWith(fetch(req).catch(() => Response.redirect(scope.href, 302)));
    return;
  }
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(path))
    .then((hit) => hit || fetch(req)));
});
