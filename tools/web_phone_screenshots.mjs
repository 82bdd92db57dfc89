// Pictures of the web build on a landscape phone's page (844 x 390, three device pixels to each
// CSS pixel, fingers only) for docs/web.md: the menu, the Dress-up with a photo saved, the Stage's
// show. Build first with `make web` and install the test's packages (scripts/bootstrap.sh).
//   node tools/web_phone_screenshots.mjs [--root build/web] [--chromium /usr/bin/chromium] [--out docs/web]
import { chromium } from '../tests/web/node_modules/playwright-core/index.mjs';
import { join } from 'node:path';
import { startServer } from '../web/serve.mjs';

const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 && process.argv[at + 1] ? process.argv[at + 1] : fallback;
};
const out = option('--out', 'docs/web');

const server = await startServer(option('--root', 'build/web'), 0);
const address = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({ executablePath: option('--chromium', '/usr/bin/chromium'), headless: true,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--enable-unsafe-swiftshader'] });
const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true,
  hasTouch: true, acceptDownloads: true });
const page = await context.newPage();
const touches = await context.newCDPSession(page);

/// Waits for `seconds` of game time.
async function gameSeconds(seconds) {
  const start = await page.evaluate(() => window.kestrova.frames());
  await page.waitForFunction((frame) => window.kestrova.frames() >= frame, start + Math.ceil(seconds * 30), { timeout: 60_000 });
}
/// A finger down and up a frame apart at the page point.
async function tap(point) {
  await touches.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: point.x, y: point.y, id: 0 }] });
  await gameSeconds(1 / 30);
  await touches.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}
const designPoint = (x, y) => page.evaluate(([px, py]) => window.kestrova.pagePoint(px, py), [x, y]);
async function tapNode(name) {
  const node = await page.evaluate((nodeName) => window.kestrova.node(nodeName), name);
  if (!node) throw new Error(`no node ${name} in ${await page.evaluate(() => window.kestrova.scene())}`);
  const [x, y, width, height] = node.world;
  await tap(await designPoint(x + width / 2, y + height / 2));
}
async function scene(name) {
  await page.waitForFunction((wanted) => window.kestrova && window.kestrova.started() && window.kestrova.scene() === wanted,
    name, { timeout: 60_000 });
}
async function closeCard() {
  await page.waitForSelector('#interstitial:not([hidden])', { timeout: 60_000 });
  const box = await page.locator('#interstitial-close').boundingBox();
  await tap({ x: box.x + box.width / 2, y: box.y + box.height / 2 });
}
const shoot = (name) => page.screenshot({ path: join(out, name) });

await page.goto(address);
await scene('MainMenu');
await gameSeconds(4);
await shoot('phone-menu.png');

// Through the hub to the Dress-up, a photo saved there.
await tapNode('playBtn');
await scene('GamePlaySceneSelection');
await closeCard();
await gameSeconds(4);
await tapNode('level_4');
await scene('GamePlaySceneDressUp');
await closeCard();
await gameSeconds(2);
await tapNode('btn0');
await gameSeconds(1);
await tap(await designPoint(80, 466));
await gameSeconds(2.5);
await tapNode('capture');
await gameSeconds(3.6);
await tapNode('save');
await page.waitForFunction(() => document.querySelectorAll('#gallery img').length === 1, null, { timeout: 60_000 });
await gameSeconds(1.5);
await shoot('phone-dress-up.png');

// The Stage, dressed, three moves, its show.
await page.evaluate(() => window.kestrova.startScreen('GamePlaySceneStage'));
await scene('GamePlaySceneStage');
await gameSeconds(3.5);
for (const [category, x] of [268, 356, 444].entries()) {
  await tapNode(`stageBtn/btn_${category}`);
  await gameSeconds(0.8);
  await tap(await designPoint(x, 93));
  await gameSeconds(0.8);
}
await tapNode('stageBtn/btn_3');
await gameSeconds(0.5);
await tapNode('stageBtn/tickBtn');
await gameSeconds(1.2);
for (const move of ['danceBtn/btn_0', 'danceBtn/btn_1', 'danceBtn/btn_2']) await tapNode(move);
await gameSeconds(0.5);
await tapNode('danceBtn/tickBtn');
await gameSeconds(2);
await shoot('phone-stage.png');

await browser.close();
server.close();
