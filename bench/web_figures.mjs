// Figures of the web build in this machine's headless chromium (docs/web.md): what the page
// transfers (as the browser received it, compressed by the server as it offers: brotli from
// Chromium), file by file, how long after the page load the splash is drawn, and the frame rate and
// frame times of the Stage's show.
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

const server = await startServer(option('--root', 'build/web'), 0);
const address = `http://127.0.0.1:${server.address().port}/`;
const profile = mkdtempSync(join(tmpdir(), 'kestrova-figures-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: option('--chromium', '/usr/bin/chromium'),
  headless: true,
  viewport: { width: 960, height: 640 },
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader'],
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
await page.waitForLoadState('networkidle');
console.log(`transferred: ${(transferred / 1e6).toFixed(2)} MB`);
for (const [file, bytes] of [...transferredByFile].sort((one, other) => other[1] - one[1])) {
  console.log(`  ${file}: ${(bytes / 1e6).toFixed(3)} MB`);
}
console.log(`splash drawn: ${Math.round(splashMilliseconds)} ms after the navigation started`);

// The Stage's show: dressed, three moves, started; game frames and drawn frames per second.
await page.goto(`${address}?start=GamePlaySceneStage`);
await page.waitForFunction(() => window.kestrova && window.kestrova.started && window.kestrova.scene() === 'GamePlaySceneStage');
// The banner's height comes a moment after the start; a Stage made again once it is known is
// squeezed below the strip, as every scene after the launch is.
await page.waitForFunction(() => window.KestrovaHost.bannerLoaded);
await page.evaluate(() => window.kestrova.startScreen('GamePlaySceneStage'));
const tapNode = async (name) => {
  const node = await page.evaluate((nodeName) => window.kestrova.node(nodeName), name);
  const [x, y, width, height] = node.world;
  const point = await page.evaluate(([px, py]) => window.kestrova.pagePoint(px, py), [x + width / 2, y + height / 2]);
  await page.mouse.click(point.x, point.y);
};
const tapDesign = async (x, y) => {
  const point = await page.evaluate(([px, py]) => window.kestrova.pagePoint(px, py), [x, y]);
  await page.mouse.click(point.x, point.y);
};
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
const cpuSlowdown = Number(option('--cpu-slowdown', 1));
const cpu = await context.newCDPSession(page);
await cpu.send('Emulation.setCPUThrottlingRate', { rate: cpuSlowdown });
const show = await page.evaluate((seconds) => new Promise((resolve) => {
  const firstFrame = window.kestrova.frames();
  const start = performance.now();
  const intervals = [];
  let last = start;
  const count = (now) => {
    intervals.push(now - last);
    last = now;
    if (now - start < seconds * 1000) {
      requestAnimationFrame(count);
      return;
    }
    const elapsed = (now - start) / 1000;
    intervals.sort((one, other) => one - other);
    resolve({
      gameFrames: (window.kestrova.frames() - firstFrame) / elapsed,
      animationFrames: intervals.length / elapsed,
      medianInterval: intervals[Math.floor(intervals.length / 2)],
      slowInterval: intervals[Math.floor(intervals.length * 0.95)],
      longestInterval: intervals[intervals.length - 1],
    });
  };
  requestAnimationFrame(count);
}), showSeconds);
await cpu.send('Emulation.setCPUThrottlingRate', { rate: 1 });
const screenshot = option('--screenshot', '');
if (screenshot) await page.screenshot({ path: screenshot });
console.log(`the Stage's show${cpuSlowdown > 1 ? ` with the CPU ${cpuSlowdown} times slower` : ''}: ` +
  `${show.gameFrames.toFixed(1)} game frames a second (${show.animationFrames.toFixed(1)} browser frames a second) ` +
  `over ${showSeconds} s; between browser frames ${show.medianInterval.toFixed(1)} ms median, ` +
  `${show.slowInterval.toFixed(1)} ms at the 95th percentile, ${show.longestInterval.toFixed(1)} ms at most`);

await context.close();
server.close();
rmSync(profile, { recursive: true, force: true });
