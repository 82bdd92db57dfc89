// Checks of what the page draws and says when nothing happens: an idle screen draws no frame, and
// whatever changes what is seen is drawn (the scene, the page's size, the page shown again); the
// page's notices share one timer; the store built without WAL says so once, as a diagnostic.

import { sceneTimeout } from './harness.mjs';

/// Runs in the page before its scripts: counts the WebGL draw calls (window.drawCalls) and keeps
/// the timers pending that hide the notice (window.noticeTimers).
function watchDrawingAndNotices() {
  window.drawCalls = 0;
  for (const kind of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!kind) continue;
    for (const name of ['drawArrays', 'drawElements']) {
      const draw = kind.prototype[name];
      kind.prototype[name] = function countedDraw(...rest) {
        window.drawCalls += 1;
        return draw.apply(this, rest);
      };
    }
  }
  const pending = new Set();
  window.noticeTimers = pending;
  const setTimer = window.setTimeout.bind(window);
  const clearTimer = window.clearTimeout.bind(window);
  window.setTimeout = (callback, ...rest) => {
    if (typeof callback !== 'function' || !/notice\.hidden = true/.test(String(callback))) return setTimer(callback, ...rest);
    const id = setTimer(() => { pending.delete(id); callback(); }, ...rest);
    pending.add(id);
    return id;
  };
  window.clearTimeout = (id) => { pending.delete(id); clearTimer(id); };
}

const drawCalls = (page) => page.evaluate(() => window.drawCalls);

export async function run(harness) {
  const { check, expect, openPhone, address } = harness;

  await check('an idle hub draws nothing, and what changes on it is drawn at once', async () => {
    const phone = await openPhone({ initScript: watchDrawingAndNotices });
    try {
      await phone.game.load(`${address}?fresh`);
      await phone.playToHub();
      await phone.hubReady();
      const page = phone.page;
      let before = await drawCalls(page);
      await phone.gameSeconds(1);
      expect(await drawCalls(page) === before, `the idle hub drew ${await drawCalls(page) - before} times in a second`);

      before = await drawCalls(page);
      await page.setViewportSize({ width: 800, height: 380 });
      await page.waitForFunction((at) => window.drawCalls > at, before, { timeout: sceneTimeout });

      await phone.setHidden(true);
      before = await drawCalls(page);
      await phone.setHidden(false);
      await page.waitForFunction((at) => window.drawCalls > at, before, { timeout: sceneTimeout });

      before = await drawCalls(page);
      await phone.game.clickNode('level_0');
      await phone.game.waitForScene('GamePlaySceneTreatment');
      expect(await drawCalls(page) > before, 'the scene change was not drawn');

    } finally {
      await phone.close();
    }
  });

  await check('a page played again says once that its store has no WAL', async () => {
    const phone = await openPhone();
    const walLines = [];
    phone.page.on('console', (message) => {
      if (message.text().includes('WAL is not available')) walLines.push(message.text());
    });
    try {
      await phone.game.load(`${address}?fresh`);
      await phone.game.waitForScene('MainMenu');
      await phone.gameSeconds(4.5);
      expect(await phone.openExitDialog(), 'the back gesture does not open the exit dialog');
      await phone.gameSeconds(1);
      // Lifted at once: the game ends with the touch's start, and no frame runs on the goodbye screen.
      const tapAt = async (point) => {
        await phone.touch('touchStart', [phone.finger(0, point)]);
        await phone.touch('touchEnd', []);
      };
      await tapAt(await phone.game.centre('text/yes'));
      await phone.page.waitForSelector('#goodbye:not([hidden])', { timeout: sceneTimeout });
      const button = await phone.page.locator('#play-again').boundingBox();
      await tapAt({ x: button.x + button.width / 2, y: button.y + button.height / 2 });
      await phone.game.waitForScene('Splash');
      expect(walLines.length === 1, `two launches said ${walLines.length} times that WAL is not available`);
    } finally {
      await phone.close();
    }
  });

  await check('the page\'s notice and the host\'s share one timer', async () => {
    // A browser without WebGL gets the page's own notice at once.
    const phone = await openPhone({
      initScript: () => {
        const getContext = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function withoutWebGl(kind, ...rest) {
          return /webgl/.test(kind) ? null : getContext.call(this, kind, ...rest);
        };
      },
    });
    try {
      await phone.page.addInitScript(watchDrawingAndNotices);
      await phone.game.load(`${address}?fresh`);
      await phone.page.waitForSelector('#notice:not([hidden])', { timeout: sceneTimeout });
      await phone.page.evaluate(() => window.KestrovaHost.showNotice('Photo saved'));
      const pending = await phone.page.evaluate(() => window.noticeTimers.size);
      expect(pending === 1, `${pending} timers would hide the photo's notice`);
    } finally {
      await phone.close();
    }
  });
}
