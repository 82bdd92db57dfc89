// Keeps one build of the game so that it plays offline after the first visit, and never serves
// a page with the files of another build. The build step (scripts/web-site.mjs) fills in `build`:
// its hash, its page, the files with a fixed name and the files named by their contents.
'use strict';
const build = @BUILD@;
// One site's caches: two sites under two paths of one origin keep each other's. A path has no
// space, so one site's prefix is never the start of another's.
const site = new URL(self.registration.scope).pathname;
const cachePrefix = `kestrova ${site} `;
const cacheName = `${cachePrefix}${build.hash}`;
// The caches of the earlier worker, named for the origin only.
const earlierCacheName = /^kestrova-[0-9a-f]+$/;

/// One file from the server, past the browser's HTTP cache where its name does not say its
/// contents: an older copy there would put another build's file into this one.
async function fetchForKeeping(name) {
  const byContents = build.hashed.includes(name);
  const response = await fetch(new Request(name, { cache: byContents ? 'default' : 'reload' }));
  if (!response.ok) throw new Error(`${name}: ${response.status}`);
  return response;
}

/// Every file of this build into its cache; fails (and the current build stays) when the server
/// already holds another build.
async function keepBuild() {
  const page = await fetchForKeeping(build.page);
  const pageText = await page.clone().text();
  if (!build.hashed.every((name) => pageText.includes(`"${name}"`))) {
    throw new Error('the server holds the page of another build');
  }
  const others = await Promise.all([...build.plain.filter((name) => name !== build.page), ...build.hashed]
    .map(async (name) => [name, await fetchForKeeping(name)]));
  const cache = await caches.open(cacheName);
  await cache.put('./', page.clone());
  await cache.put(build.page, page);
  await Promise.all(others.map(([name, response]) => cache.put(name, response)));
}

/// Whether a page of this site is open (and may be playing an older build).
async function pagesOpen() {
  const pages = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
  return pages.some((page) => page.url.startsWith(self.registration.scope));
}

self.addEventListener('install', (event) => {
  event.waitUntil(keepBuild().then(async () => {
    // A page that is open keeps the build it started with: its next visit gets this one. With no
    // page of this site open, nothing can mix: take over at once.
    if (!await pagesOpen()) await self.skipWaiting();
  }));
});

/// Whether an earlier worker's cache holds this site's page (and not another path's).
async function isThisSitesEarlierCache(name) {
  if (!earlierCacheName.test(name)) return false;
  const cache = await caches.open(name);
  return (await cache.match(self.registration.scope)) !== undefined;
}

/// Deletes this site's caches of older builds.
async function removeOlderBuilds() {
  for (const name of await caches.keys()) {
    if (name === cacheName) continue;
    if (name.startsWith(cachePrefix) || await isThisSitesEarlierCache(name)) await caches.delete(name);
  }
}

self.addEventListener('activate', (event) => {
  event.waitUntil(removeOlderBuilds().then(() => self.clients.claim()));
});

// The kept files first; anything else (a request of the game's web client) from the network.
// caches.match with a cache's name never makes that cache again once it is deleted.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  if (url.origin !== self.location.origin) return;
  event.respondWith(caches.match(event.request, { cacheName, ignoreSearch: true })
    .then((kept) => kept || fetch(event.request)));
});
