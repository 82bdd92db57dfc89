// Figures of the web build in this machine's headless chromium (docs/web.md): what the page
// transfers (as the browser received it, compressed by the server as it offers: brotli from
// Chromium), file by file, how long after the page load the splash is drawn, the frame rate and
// frame times of the Stage's show, on a computer's page and on a phone's with its CPU slowed, at one
// and at three device pixels to each CSS pixel, and a first visit on the mobile lab profile
// (1.6 Mbit/s down, 0.75 up, 150 ms round trip, the processor 4 times slower): the first download,
// the splash drawn, the menu answering, the hub after Play and each activity after its tap on the hub.
//   node bench/web_figures.mjs [--root build/web] [--chromium /usr/bin/chromium] [--screenshot FILE]
//                              [--cpu-slowdown N]
// --screenshot keeps a picture of the page during the show (the README's); --cpu-slowdown runs the
// show with the CPU N times slower (chromium's throttling, as the mobile lab profile's 4).
// Build first with `make web` and install the test's packages (scripts/bootstrap.sh).
import { chromium } from '../tests/web/node_modules/playwright-core/index.mjs';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startServer } from '../web/serve.mjs';

const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 && process.argv[at + 1] ? process.argv[at + 1] : fallback;
};
// Seconds of the show measured: the first of its three moves and most of the second.
const showSeconds = 7;
// How much slower than this machine's the phone's CPU is taken to be.
const phoneCpuSlowdown = 4;
const chromiumArguments = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader'];

const server = await startServer(option('--root', 'build/web'), 0);
const address = `http://127.0.0.1:${server.address().port}/`;
const profile = mkdtempSync(join(tmpdir(), 'kestrova-figures-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: option('--chromium', '/usr/bin/chromium'),
  headless: true,
  viewport: { width: 960, height: 640 },
  args: chromiumArguments,
});
const page = context.pages()[0] || await context.newPage();
let transferred = 0;
const transferredByFile = new Map();
page.on('requestfinished', async (request) => {
  const sizes = await request.sizes().catch(() => null);
  if (!sizes) return;
  const bytes = sizes.responseBodySize + sizes.responseHeadersSize;
  transferred += bytes;
  const file = new URL(request.url()).pathname.split('/').pop() || 'index.html';
  transferredByFile.set(file, (transferredByFile.get(file) || 0) + bytes);
});

// The splash: from the start of the navigation to the first animation frame that shows it.
await page.goto(address);
const splashMilliseconds = await page.evaluate(() => new Promise((resolve) => {
  const look = () => {
    if (window.kestrova && window.kestrova.started && window.kestrova.started() &&
        window.kestrova.scene() === 'Splash') {
      requestAnimationFrame(() => resolve(performance.now()));
      return;
    }
    requestAnimationFrame(look);
  };
  look();
}));
await page.waitForFunction(() => Object.values(window.KestrovaPacks.report().packs).every((state) => state === 'arrived'));
await page.waitForLoadState('networkidle');
console.log(`transferred: ${(transferred / 1e6).toFixed(2)} MB`);
for (const [file, bytes] of [...transferredByFile].sort((one, other) => other[1] - one[1])) {
  console.log(`  ${file}: ${(bytes / 1e6).toFixed(3)} MB`);
}
console.log(`splash drawn: ${Math.round(splashMilliseconds)} ms after the navigation started`);

// The Stage's show on `page`: dressed, three moves, started; game frames and drawn frames per
// second, and the main thread's time in each animation frame (mean and 95th percentile, ms).
// `press` presses a page point (a click, or a finger's tap on a phone).
async function measureShow(page, press) {
  await page.goto(`${address}?start=GamePlaySceneStage`);
  await page.waitForFunction(() => window.kestrova && window.kestrova.started() && window.kestrova.scene() === 'GamePlaySceneStage');
  // The banner's height comes a moment after the start; a Stage made again once it is known is
  // squeezed below the strip, as every scene after the launch is.
  await page.waitForFunction(() => window.KestrovaHost.bannerLoaded);
  await page.evaluate(() => window.kestrova.startScreen('GamePlaySceneStage'));
  const tapNode = async (name) => {
    const node = await page.evaluate((nodeName) => window.kestrova.node(nodeName), name);
    const [x, y, width, height] = node.world;
    await press(await page.evaluate(([px, py]) => window.kestrova.pagePoint(px, py), [x + width / 2, y + height / 2]));
  };
  const tapDesign = async (x, y) => press(await page.evaluate(([px, py]) => window.kestrova.pagePoint(px, py), [x, y]));
  await page.waitForTimeout(3500);
  for (const [button, x] of [['stageBtn/btn_0', 268], ['stageBtn/btn_1', 356], ['stageBtn/btn_2', 444]]) {
    await tapNode(button);
    await page.waitForTimeout(600);
    await tapDesign(x, 93);
    await page.waitForTimeout(600);
  }
  await tapNode('stageBtn/btn_3');
  await page.waitForTimeout(400);
  await tapNode('stageBtn/tickBtn');
  await page.waitForTimeout(1200);
  for (const move of ['danceBtn/btn_0', 'danceBtn/btn_1', 'danceBtn/btn_2']) await tapNode(move);
  await page.waitForTimeout(400);
  await tapNode('danceBtn/tickBtn');
  await page.waitForTimeout(500);
  return page.evaluate((seconds) => new Promise((resolve) => {
    const firstFrame = window.kestrova.frames();
    window.frameTimes.length = 0;
    const start = performance.now();
    let animationFrames = 0;
    const count = () => {
      animationFrames += 1;
      if (performance.now() - start < seconds * 1000) {
        requestAnimationFrame(count);
        return;
      }
      const elapsed = (performance.now() - start) / 1000;
      const times = [...window.frameTimes].sort((a, b) => a - b);
      resolve({
        gameFrames: (window.kestrova.frames() - firstFrame) / elapsed, animationFrames: animationFrames / elapsed,
        meanFrameTime: times.reduce((sum, time) => sum + time, 0) / Math.max(1, times.length),
        slowFrameTime: times[Math.floor(times.length * 0.95)] || 0,
      });
    };
    requestAnimationFrame(count);
  }), showSeconds);
}

// Every animation frame's callbacks timed: the game's turn is one of them.
const timeFrames = () => {
  window.frameTimes = [];
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((time) => {
    const start = performance.now();
    callback(time);
    window.frameTimes.push(performance.now() - start);
  });
};
const describe = (show) => `${show.gameFrames.toFixed(1)} game frames a second ` +
  `(${show.animationFrames.toFixed(1)} browser frames a second), ${show.meanFrameTime.toFixed(1)} ms a frame on the ` +
  `main thread (95th percentile ${show.slowFrameTime.toFixed(1)} ms) over ${showSeconds} s`;

await page.addInitScript(timeFrames);
const cpuSlowdown = Number(option('--cpu-slowdown', 1));
const cpu = await context.newCDPSession(page);
await cpu.send('Emulation.setCPUThrottlingRate', { rate: cpuSlowdown });
const show = await measureShow(page, (point) => page.mouse.click(point.x, point.y));
await cpu.send('Emulation.setCPUThrottlingRate', { rate: 1 });
const screenshot = option('--screenshot', '');
if (screenshot) await page.screenshot({ path: screenshot });
console.log(`the Stage's show${cpuSlowdown > 1 ? ` with the CPU ${cpuSlowdown} times slower` : ''}: ${describe(show)}`);

// The same show on a landscape phone's page (844 x 390, fingers only) with the CPU slowed
// `phoneCpuSlowdown` times, drawn at one and at three device pixels to each CSS pixel.
const phoneBrowser = await chromium.launch({ executablePath: option('--chromium', '/usr/bin/chromium'), headless: true,
  args: chromiumArguments });
for (const ratio of [1, 3]) {
  const phoneContext = await phoneBrowser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: ratio,
    isMobile: true, hasTouch: true });
  const phone = await phoneContext.newPage();
  await phone.addInitScript(timeFrames);
  const session = await phoneContext.newCDPSession(phone);
  await session.send('Emulation.setCPUThrottlingRate', { rate: phoneCpuSlowdown });
  const phoneShow = await measureShow(phone, (point) => phone.touchscreen.tap(point.x, point.y));
  const backing = await phone.evaluate(() => `${document.getElementById('canvas').width} x ${document.getElementById('canvas').height}`);
  console.log(`the Stage's show on a phone at ratio ${ratio} (canvas ${backing} pixels), CPU slowed ${phoneCpuSlowdown} times: ${describe(phoneShow)}`);
  await phoneContext.close();
}
await phoneBrowser.close();

// A first visit on a phone of the mobile lab profile, without a service worker (its copies would
// come beside the page's downloads, outside the profile's network).
const labBrowser = await chromium.launch({ executablePath: option('--chromium', '/usr/bin/chromium'), headless: true,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--enable-unsafe-swiftshader'] });
const lab = await labBrowser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true,
  hasTouch: true, serviceWorkers: 'block' });
const phone = await lab.newPage();
const cdp = await lab.newCDPSession(phone);
await cdp.send('Network.enable');
await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 150,
  downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 });
await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
const labTimeout = { timeout: 120_000 };
const now = () => phone.evaluate(() => performance.now());
const waitScene = (name) => phone.waitForFunction((wanted) => window.kestrova && window.kestrova.started() &&
  window.kestrova.scene() === wanted && performance.now(), name, { ...labTimeout, polling: 'raf' })
  .then((handle) => handle.jsonValue());
// The scene answers once its fade is over: 0.5 s of game frames after it became the scene.
const answering = async () => {
  const first = await phone.evaluate(() => window.kestrova.frames());
  await phone.waitForFunction((frame) => window.kestrova.frames() > frame + 15, first, labTimeout);
  return now();
};
const touchNode = async (name) => {
  const node = await phone.evaluate((nodeName) => window.kestrova.node(nodeName), name);
  const [x, y, width, height] = node.world;
  const point = await phone.evaluate(([px, py]) => window.kestrova.pagePoint(px, py), [x + width / 2, y + height / 2]);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: point.x, y: point.y, id: 0 }] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  return now();
};
const closeCard = () => phone.evaluate(() => {
  if (!document.getElementById('interstitial').hidden) document.getElementById('interstitial-close').click();
});
const seconds = (milliseconds) => `${(milliseconds / 1000).toFixed(1)} s`;

await phone.goto(address);
const labSplash = await waitScene('Splash');
const firstDownload = await phone.evaluate((moment) => performance.getEntriesByType('resource')
  .filter((entry) => entry.startTime < moment).reduce((sum, entry) => sum + entry.transferSize, 0), labSplash);
await waitScene('MainMenu');
const menuAnswers = await answering();
console.log(`mobile lab profile, first visit: first download ${(firstDownload / 1e6).toFixed(2)} MB, splash drawn ` +
  `${seconds(labSplash)}, menu answering ${seconds(menuAnswers)} after the navigation started`);
const playAt = await touchNode('playBtn');
await waitScene('GamePlaySceneSelection');
const hubAt = await answering();
console.log(`  the hub answering ${seconds(hubAt - playAt)} after Play (its 0.5 s fade included)`);
await closeCard();
await phone.evaluate(() => window.kestrova.storeBool('video10Viewed', true));
const activities = ['GamePlaySceneTreatment', 'GamePlaySceneGym', 'GamePlaySceneHairSalon', 'GamePlaySceneMakeUp',
  'GamePlaySceneDressUp', 'GamePlaySceneStage'];
// The Stage first, as soon as the hub answers: its pack is the last to come. Then the others, in order.
for (const level of [5, 0, 1, 2, 3, 4]) {
  const scene = activities[level];
  await phone.evaluate(() => window.kestrova.startScreen('GamePlaySceneSelection'));
  await waitScene('GamePlaySceneSelection');
  // The hub's buttons answer 1.6 s after its entry.
  const entered = await phone.evaluate(() => window.kestrova.frames());
  await phone.waitForFunction((frame) => window.kestrova.frames() > frame + 60, entered, labTimeout);
  const tapAt = await touchNode(`level_${level}`);
  const activityAt = await waitScene(scene);
  console.log(`  ${scene} ${seconds(activityAt - tapAt)} after its tap (the hub's 0.66 s delay included)`);
  await answering();
  await closeCard();
}
await labBrowser.close();

await context.close();
server.close();
rmSync(profile, { recursive: true, force: true });
