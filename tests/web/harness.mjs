// What every browser check shares: the test server with its routes, one chromium with a page like a
// computer's (mouse and touch, 960 x 640) and pages like a phone's (844 x 390, three device pixels
// to each CSS pixel, touch only), the game's helpers for a page, and the check runner with its
// results. Any error in a watched page's console is kept for the last check.
import { chromium } from 'playwright-core';
import { mkdtempSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { startServer } from '../../web/serve.mjs';

// Generous bounds on real time: a slow machine passes, a game that is stuck does not.
export const sceneTimeout = 30_000;
export const framesPerSecond = 30;
// A landscape phone: what the page must hold up on.
export const phoneViewport = { width: 844, height: 390 };
export const phonePixelRatio = 3;

export const chromiumArguments = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader'];

export function expect(condition, text) {
  if (!condition) throw new Error(text);
}

/// The game's helpers for one page: its entries, waits counted in game frames, and input. With
/// `input: 'touch'` every press is a finger (CDP touch events), as on a phone; with 'mouse' a click.
export function pageTools(page, touchSession, { input = 'mouse' } = {}) {
  const game = {
    scene: () => page.evaluate(() => window.kestrova.scene()),
    node: (name) => page.evaluate((nodeName) => window.kestrova.node(nodeName), name),
    stored: (key) => page.evaluate((storedKey) => window.kestrova.storedValue(storedKey), key),
    async waitForScene(name) {
      // The game's entries answer only once it has started.
      await page.waitForFunction((wanted) => window.kestrova && window.kestrova.started() && window.kestrova.scene() === wanted,
        name, { timeout: sceneTimeout });
    },
    async waitForNode(name) {
      await page.waitForFunction((nodeName) => window.kestrova.node(nodeName) !== null, name, { timeout: sceneTimeout });
    },
    /// The page point at the centre of the node's world box.
    async centre(name) {
      const node = await game.node(name);
      if (!node) throw new Error(`no node ${name} in ${await game.scene()}`);
      const [x, y, width, height] = node.world;
      return page.evaluate(([px, py]) => window.kestrova.pagePoint(px, py), [x + width / 2, y + height / 2]);
    },
    /// Presses the node's centre with the page's input: a click, or a finger's tap.
    async clickNode(name) {
      await press(await game.centre(name));
    },
    async load(address) {
      await page.goto(address);
      await page.waitForFunction(() => window.kestrova && window.kestrova.started(), null, { timeout: sceneTimeout });
    },
    /// Waits until the page has written the settings back to the browser's storage; fails when
    /// the page says they could not be kept.
    async saved() {
      await page.waitForFunction(() => Module.kestrovaPage.settingsState() !== 'saving', null, { timeout: sceneTimeout });
      const state = await page.evaluate(() => Module.kestrovaPage.settingsState());
      expect(state === 'kept', `the settings were not kept (${state})`);
    },
  };

  /// One touch event. `points`, each {x, y, id}: for touchStart and touchMove every finger on the
  /// screen after it; for touchEnd the fingers that lift (none named: every finger lifts).
  const touch = (type, points) => touchSession.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  const finger = (id, point) => ({ x: point.x, y: point.y, id });

  /// Waits for `seconds` of game time: a slow machine runs the game slower than the clock.
  async function gameSeconds(seconds) {
    const start = await page.evaluate(() => window.kestrova.frames());
    await page.waitForFunction(([first, count]) => window.kestrova.frames() >= first + count,
      [start, Math.ceil(seconds * framesPerSecond)], { timeout: sceneTimeout + seconds * 4000 });
  }
  /// Waits until the game has run a frame, so that the next input arrives in a later one.
  const nextFrame = () => gameSeconds(1 / framesPerSecond);

  /// A finger down and up at `point`, a frame apart, as a child's tap.
  async function tap(point) {
    await touch('touchStart', [finger(0, point)]);
    await nextFrame();
    await touch('touchEnd', []);
  }
  async function press(point) {
    if (input === 'touch') {
      await tap(point);
      return;
    }
    await page.mouse.click(point.x, point.y);
  }
  /// Presses the page element matching `selector` at its centre.
  async function pressElement(selector) {
    if (input !== 'touch') {
      await page.click(selector);
      return;
    }
    const box = await page.locator(selector).boundingBox();
    await tap({ x: box.x + box.width / 2, y: box.y + box.height / 2 });
  }

  /// Whether the game runs a frame after frame `at`: a slow machine may take a while, so it is
  /// waited for rather than a fixed time.
  const framesGoOnAfter = (at) => page.waitForFunction((frame) => window.kestrova.frames() > frame, at,
    { timeout: sceneTimeout }).then(() => true, () => false);
  /// Hides or shows the page as the browser does for a tab in the background.
  const setHidden = (hidden) => page.evaluate((value) => {
    Object.defineProperty(document, 'hidden', { value, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  const cardShown = (id) => page.evaluate((cardId) => !document.getElementById(cardId).hidden, id);

  async function closeInterstitial() {
    await page.waitForSelector('#interstitial:not([hidden])', { timeout: sceneTimeout });
    await pressElement('#interstitial-close');
    expect(!(await cardShown('interstitial')), 'the interstitial card is still open after its close button');
  }

  /// From a loaded page through the splash and the menu's intro to the hub.
  async function playToHub() {
    await game.waitForScene('MainMenu');
    // The menu's intro ends 3.06 s after its fade.
    await gameSeconds(3.6);
    await game.clickNode('playBtn');
    await game.waitForScene('GamePlaySceneSelection');
    await closeInterstitial();
  }

  /// The hub answers taps once its fade and entry are over.
  async function hubReady() {
    await game.waitForScene('GamePlaySceneSelection');
    await game.waitForNode('level_0');
    await gameSeconds(3.5);
  }

  /// From the hub into the activity behind the hub's button `level`, past the interstitial card.
  async function enterActivity(level, scene) {
    await hubReady();
    await game.clickNode(level);
    await game.waitForScene(scene);
    await closeInterstitial();
  }

  return {
    page, touchSession, game, touch, finger, tap, press, pressElement, gameSeconds, nextFrame, framesGoOnAfter,
    setHidden, cardShown, closeInterstitial, playToHub, hubReady, enterActivity,
    pause: (milliseconds) => page.waitForTimeout(milliseconds),
  };
}

/// Starts the server and chromium. `routes` are extra paths of the server (see web/serve.mjs).
export async function createHarness({ root, chromiumPath, simulator, difference, work, routes = {} }) {
  const server = await startServer(root, 0, routes);
  const address = `http://127.0.0.1:${server.address().port}/`;
  const profile = mkdtempSync(join(tmpdir(), 'kestrova-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    viewport: { width: 960, height: 640 },
    hasTouch: true,
    acceptDownloads: true,
    args: chromiumArguments,
  });
  // Phones get a browser of their own: a persistent context cannot make contexts with other devices.
  let phoneBrowser = null;
  const consoleErrors = [];
  const results = [];
  const closers = [];

  /// `provoked`: errors a check causes on purpose (a download it fails), not counted.
  function watchConsole(watched, provoked = null) {
    watched.on('console', (message) => {
      const where = message.location().url || '';
      // The web client's checks provoke these on purpose.
      if (message.type() === 'error' && !where.includes('/test/') && !/\/test\//.test(message.text()) &&
          !(provoked && provoked.test(message.text()))) {
        consoleErrors.push(message.text());
      }
    });
    watched.on('pageerror', (problem) => consoleErrors.push(`${problem.stack || problem}`));
  }

  const page = context.pages()[0] || await context.newPage();
  watchConsole(page);
  const computer = pageTools(page, await context.newCDPSession(page), { input: 'mouse' });
  // The page whose screenshot a failed check keeps.
  let current = computer;

  /// A page like a landscape phone's, in a context of its own (its own storage), input by touch
  /// only. `initScript` runs in the page before its own scripts; `contextOptions` add to the device's;
  /// console errors matching `provokedErrors` are the check's own doing.
  async function openPhone({ initScript, contextOptions = {}, provokedErrors = null } = {}) {
    if (!phoneBrowser) {
      phoneBrowser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: chromiumArguments });
    }
    const phoneContext = await phoneBrowser.newContext({
      viewport: phoneViewport, deviceScaleFactor: phonePixelRatio, isMobile: true, hasTouch: true,
      acceptDownloads: true, ...contextOptions,
    });
    const phonePage = await phoneContext.newPage();
    watchConsole(phonePage, provokedErrors);
    if (initScript) await phonePage.addInitScript(initScript);
    const tools = pageTools(phonePage, await phoneContext.newCDPSession(phonePage), { input: 'touch' });
    closers.push(() => phoneContext.close());
    current = tools;
    return { ...tools, context: phoneContext, close: () => phoneContext.close().then(() => { current = computer; }) };
  }

  async function check(name, body) {
    try {
      await body();
      results.push({ name, ok: true });
      console.log(`ok - ${name}`);
    } catch (problem) {
      results.push({ name, ok: false });
      const shot = join(work, `failed-${results.length}.png`);
      await current.page.screenshot({ path: shot }).catch(() => {});
      const scene = await current.game.scene().catch(() => '?');
      console.log(`FAIL - ${name}: ${problem.message.split('\n')[0]} (scene ${scene}, ${shot})`);
    }
  }

  /// Closes everything; the count of passed and failed checks.
  async function finish() {
    for (const close of closers) await close().catch(() => {});
    if (phoneBrowser) await phoneBrowser.close();
    await context.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
    const passed = results.filter((result) => result.ok).length;
    return { passed, failed: results.length - passed };
  }

  return {
    ...computer, address, server, context, simulator, difference, work, consoleErrors, watchConsole, openPhone,
    check, expect, finish,
  };
}
