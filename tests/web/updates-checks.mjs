// Updates of the browser game: a build A is visited, a build B (A with a changed stylesheet,
// script, WebAssembly and data pack, named again by scripts/web-site.mjs) replaces it on the same
// origin, and every page plays one build whole, never a mix; the next visit plays B. Two sites
// under two paths of one origin keep each other's caches. The sites are served by web/serve.mjs
// from a folder of this test's own, on an origin of their own.
import { execFileSync } from 'node:child_process';
import { cpSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { sceneTimeout } from './harness.mjs';
import { startServer } from '../../web/serve.mjs';

const namingScript = fileURLToPath(new URL('../../scripts/web-site.mjs', import.meta.url));
const workerTemplate = fileURLToPath(new URL('../../web/page/service-worker.js', import.meta.url));
const hashedName = /\.[0-9a-f]{16}\.[A-Za-z0-9]+$/;
const mappingScript = /<script>window\.kestrovaFiles = (.*?);<\/script>\s*/;

const option = (name) => {
  const at = process.argv.indexOf(name);
  if (at < 0 || !process.argv[at + 1]) throw new Error(`updates-checks: ${name} is missing`);
  return process.argv[at + 1];
};

/// The page's mapping of plain names to hashed names.
const mappingOf = (site) => JSON.parse(mappingScript.exec(readFileSync(join(site, 'index.html'), 'utf8'))[1]);

/// A built site's files under their plain names, the page without its mapping: what the build
/// step names.
function unnamed(site, folder) {
  const mapping = mappingOf(site);
  mkdirSync(folder, { recursive: true });
  for (const name of readdirSync(site)) {
    if (name !== 'index.html' && name !== 'service-worker.js' && !hashedName.test(name)) cpSync(join(site, name), join(folder, name));
  }
  let page = readFileSync(join(site, 'index.html'), 'utf8').replace(mappingScript, '');
  for (const [plain, hashed] of Object.entries(mapping)) {
    cpSync(join(site, hashed), join(folder, plain));
    page = page.split(`"${hashed}"`).join(`"${plain}"`);
  }
  writeFileSync(join(folder, 'index.html'), page);
}

/// Names a folder of plain files as the build step does.
const name = (folder) => execFileSync('node', [namingScript, folder, workerTemplate], { stdio: ['ignore', 'ignore', 'inherit'] });

/// A WebAssembly custom section: changes the file, not what it does.
function customSection(label) {
  const title = Buffer.from('kestrova-build');
  const body = Buffer.concat([Buffer.from([title.length]), title, Buffer.from(label)]);
  return Buffer.concat([Buffer.from([0, body.length]), body]);
}

/// Build B: A's files with another stylesheet, script, WebAssembly and data pack, named again.
function changedBuild(plainFolder, folder) {
  cpSync(plainFolder, folder, { recursive: true });
  const append = (file, bytes) => writeFileSync(join(folder, file), Buffer.concat([readFileSync(join(folder, file)), bytes]));
  append('page.css', Buffer.from('\n:root { --kestrova-build: "B"; }\n'));
  append('kestrova.js', Buffer.from('\nwindow.kestrovaBuild = "B";\n'));
  append('kestrova.wasm', customSection('B'));
  for (const pack of readdirSync(folder).filter((file) => file.endsWith('.data'))) append(pack, Buffer.from('build B'));
  name(folder);
}

/// Every file of a site with its contents, for comparing two sites.
const contentsOf = (site) => Object.fromEntries(readdirSync(site).sort()
  .map((file) => [file, readFileSync(join(site, file)).toString('base64')]));

/// Puts a site's files at `path` of the served folder, in place of what was there.
function deploy(served, path, site) {
  const folder = join(served, path);
  rmSync(folder, { recursive: true, force: true });
  cpSync(site, folder, { recursive: true });
}

export async function run(harness) {
  const { check, expect, context, watchConsole, work } = harness;
  const root = option('--root');
  const folder = join(work, 'updates');
  rmSync(folder, { recursive: true, force: true });
  const plain = join(folder, 'plain');
  const buildA = join(folder, 'a');
  const buildB = join(folder, 'b');
  const served = join(folder, 'served');
  mkdirSync(served, { recursive: true });
  writeFileSync(join(served, 'watch.html'), '<!doctype html><title>watch</title>\n');
  writeFileSync(join(served, 'watch.html'), '<!doctype html><title>watch</title>\n');
  cpSync(root, buildA, { recursive: true });
  unnamed(buildA, plain);
  changedBuild(plain, buildB);
  const filesOf = (site) => new Set(Object.values(mappingOf(site)));
  const builds = { A: filesOf(buildA), B: filesOf(buildB) };
  const server = await startServer(served, 0);
  const origin = `http://127.0.0.1:${server.address().port}`;

  /// The build whose page, script, WebAssembly and data pack a page loaded; throws on a mix.
  async function buildPlayed(page) {
    await page.waitForFunction(() => window.kestrova && window.kestrova.started(), null, { timeout: sceneTimeout });
    const { mapping, loaded, label, style } = await page.evaluate(() => ({
      mapping: window.kestrovaFiles,
      loaded: performance.getEntriesByType('resource').map((entry) => new URL(entry.name).pathname.split('/').pop()),
      label: window.kestrovaBuild || 'A',
      style: getComputedStyle(document.documentElement).getPropertyValue('--kestrova-build').trim() === '"B"' ? 'B' : 'A',
    }));
    const pageBuild = Object.keys(builds).find((build) => builds[build].has(mapping['kestrova.js']));
    const hashedLoaded = loaded.filter((file) => hashedName.test(file));
    const strangers = hashedLoaded.filter((file) => !builds[pageBuild].has(file));
    const kinds = ['.js', '.wasm', '.data'].filter((kind) => hashedLoaded.some((file) => file.startsWith('kestrova') && file.endsWith(kind)));
    expect(pageBuild !== undefined, `the page maps kestrova.js to ${mapping['kestrova.js']}, of no build`);
    expect(strangers.length === 0, `the page of build ${pageBuild} loaded ${strangers.join(', ')} of another build`);
    expect(kinds.length === 3, `the page loaded only ${hashedLoaded.join(', ')}`);
    expect(label === pageBuild && style === pageBuild,
      `the page of build ${pageBuild} ran the script of ${label} and the style of ${style}`);
    await page.waitForFunction(() => window.kestrova.scene() === 'Splash', null, { timeout: sceneTimeout });
    return pageBuild;
  }

  /// Has the site's worker look for a new build now, as the browser does after a navigation or daily.
  const lookForUpdate = (page) => page.evaluate(() => navigator.serviceWorker.getRegistration()
    .then((registration) => registration.update()));

  async function openPage(path) {
    const page = await context.newPage();
    watchConsole(page);
    await page.goto(`${origin}${path}`);
    return page;
  }
  /// Waits until the site's service worker controls the page.
  const controlled = (page) => page.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
    { timeout: sceneTimeout });
  const cacheNames = (page) => page.evaluate(() => caches.keys());
  const buildHash = (site) => /"hash":"([0-9a-f]+)"/.exec(readFileSync(join(site, 'service-worker.js'), 'utf8'))[1];
  const cacheOf = (path, site) => `kestrova ${path} ${buildHash(site)}`;
  /// Resolves with `promise`, or fails after a generous bound: a stuck update fails, a slow one passes.
  const within = (promise, what) => Promise.race([promise, new Promise((resolve, reject) => {
    setTimeout(() => reject(new Error(`${what} did not happen`)), 2 * sceneTimeout).unref();
  })]);
  /// Waits until the site of `scope` has a worker of a new build that has taken over (`state`
  /// 'activated') or is installed and waiting for its pages to close ('installed').
  const newWorker = (page, scope, state) => within(page.evaluate(async ([siteScope, wanted]) => {
    const registration = await navigator.serviceWorker.getRegistration(siteScope);
    const reached = (worker) => new Promise((resolve) => {
      const look = () => { if (worker.state === wanted || worker.state === 'activated') resolve(); };
      worker.addEventListener('statechange', look);
      look();
    });
    const pending = registration.installing || registration.waiting;
    if (pending) return reached(pending);
    if (wanted === 'activated' && registration.active) return reached(registration.active);
    return new Promise((resolve) => {
      registration.addEventListener('updatefound', () => reached(registration.installing).then(resolve));
    });
  }, [scope, state]), `a new worker ${state} at ${scope}`);
  /// Waits until the site's waiting worker has taken over, watched from a page outside every
  /// site (no client of theirs, so it holds nothing back).
  async function tookOver(path) {
    const watcher = await context.newPage();
    await watcher.goto(`${origin}/watch.html`);
    await newWorker(watcher, path, 'activated');
    await watcher.close();
  }
  /// Waits until a page's site has a new build's worker installed and waiting.
  const newBuildWaiting = (page) => newWorker(page, page.url(), 'installed');

  await check('naming the same files again gives the same site', async () => {
    const again = join(folder, 'a-again');
    cpSync(plain, again, { recursive: true });
    name(again);
    const [first, second] = [contentsOf(buildA), contentsOf(again)];
    const differing = Object.keys({ ...first, ...second }).filter((file) => first[file] !== second[file]);
    expect(differing.length === 0, `the two sites differ in ${differing.join(', ')}`);
  });

  await check('an update plays each page from one build whole, and the next visit plays the new one', async () => {
    deploy(served, 'one', buildA);
    const playing = await openPage('/one/');
    expect(await buildPlayed(playing) === 'A', 'the first visit did not play build A');
    await controlled(playing);
    deploy(served, 'one', buildB);
    await lookForUpdate(playing);
    await newBuildWaiting(playing);
    // A second page while the first plays, and its reload: the new build must not take over
    // under the playing page.
    const second = await openPage('/one/');
    const secondBuild = await buildPlayed(second);
    await second.reload();
    const reloaded = await buildPlayed(second);
    // The playing page can still load its own build's files (a pack it fetches later), although
    // the server holds only the new build: from the worker, past the HTTP cache (which may have
    // dropped them).
    const ownPack = mappingOf(buildA)['kestrova.data'];
    const ownPackStatus = await playing.evaluate(async (file) => (await fetch(file, { cache: 'no-store' })).status, ownPack);
    await playing.close();
    await second.close();
    await tookOver('/one/');
    const next = await openPage('/one/');
    const nextVisit = await buildPlayed(next);
    const kept = await cacheNames(next);
    await next.close();
    expect(secondBuild === 'A' && reloaded === 'A', `pages opened while another played took builds ${secondBuild}, ${reloaded}`);
    expect(ownPackStatus === 200, `the playing page got ${ownPackStatus} for its own ${ownPack}`);
    expect(nextVisit === 'B', `the next visit played build ${nextVisit}`);
    expect(kept.includes(cacheOf('/one/', buildB)) && !kept.includes(cacheOf('/one/', buildA)),
      `the caches are ${kept.join(', ')}`);
  });

  await check('two sites under two paths of one origin keep each other\'s caches', async () => {
    deploy(served, 'left', buildA);
    deploy(served, 'right', buildA);
    for (const path of ['/left/', '/right/']) {
      const page = await openPage(path);
      await buildPlayed(page);
      await controlled(page);
      await page.close();
    }
    // Caches of the earlier worker, named for the origin only: each holds its site's page.
    const planting = await openPage('/right/');
    await planting.evaluate(async (sites) => {
      for (const [cacheName, site] of Object.entries(sites)) {
        await (await caches.open(cacheName)).put(new URL(site, location.href).href, new Response('earlier'));
      }
    }, { 'kestrova-00000000000000aa': '/left/', 'kestrova-00000000000000bb': '/right/' });
    await planting.close();
    const updating = await openPage('/left/');
    await buildPlayed(updating);
    deploy(served, 'left', buildB);
    await lookForUpdate(updating);
    await newBuildWaiting(updating);
    await updating.close();
    await tookOver('/left/');
    const right = await openPage('/right/');
    const rightBuild = await buildPlayed(right);
    const kept = await cacheNames(right);
    await right.close();
    const wanted = [cacheOf('/left/', buildB), cacheOf('/right/', buildA), 'kestrova-00000000000000bb'];
    const gone = [cacheOf('/left/', buildA), 'kestrova-00000000000000aa'];
    expect(rightBuild === 'A', `the other path played build ${rightBuild}`);
    expect(wanted.every((cache) => kept.includes(cache)) && !gone.some((cache) => kept.includes(cache)),
      `the caches are ${kept.join(', ')}`);
  });

  await check('the page and the worker are revalidated, files named by their contents kept for good', async () => {
    const cacheControl = async (path) => (await fetch(`${origin}${path}`)).headers.get('cache-control');
    const hashed = Object.values(mappingOf(buildB))[0];
    const answers = await Promise.all(['/left/', '/left/index.html', '/left/service-worker.js', `/left/${hashed}`]
      .map(cacheControl));
    expect(answers.slice(0, 3).every((answer) => answer === 'no-cache'), `the page and worker got ${answers.slice(0, 3)}`);
    expect(answers[3] === 'public, max-age=31536000, immutable', `${hashed} got ${answers[3]}`);
  });

  server.close();
}
