// A phone drops a page's WebGL context under memory pressure or in the background. On a phone-sized
// page with touch only, the context is lost and given back (WEBGL_lose_context) in the hub, in an
// activity and on the goodbye screen: the game waits meanwhile, then shows the picture it showed
// before and answers taps, and a game started while it is lost waits for it.
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { sceneTimeout } from './harness.mjs';

// Mean difference of the colour channels (0-255) the shrunk pictures may have, as the hub's
// comparison with the simulator allows.
const screenshotTolerance = 24;
// Browser animation frames the context stays lost: the game must run none of its own meanwhile.
const lostAnimationFrames = 10;

const fileNameOf = (name) => name.replace(/[^A-Za-z0-9]+/g, '-');

export async function run(harness) {
  const { check, expect, difference, work, address } = harness;
  let phone = null;

  /// The canvas as the page shows it, the host's banner hidden, as the hub's comparison takes it.
  async function canvasShot(name) {
    const path = join(work, `lost-context-${fileNameOf(name)}.png`);
    await phone.page.evaluate(() => { document.getElementById('banner').style.visibility = 'hidden'; });
    await phone.page.locator('#canvas').screenshot({ path });
    await phone.page.evaluate(() => { document.getElementById('banner').style.visibility = ''; });
    return path;
  }

  /// Mean channel difference of `shot` from `before` shrunk to 96 x 64.
  function meanDifference(before, shot, name) {
    const reference = join(work, `lost-context-${fileNameOf(name)}-reference.png`);
    execFileSync(difference, ['--shrink', before, reference, '96', '64']);
    const answer = execFileSync(difference, [shot, reference]).toString();
    return Number(/difference ([\d.]+)/.exec(answer)[1]);
  }

  /// Loses the canvas's WebGL context and waits until the browser says it is lost.
  async function loseContext() {
    await phone.page.evaluate(() => new Promise((resolve, reject) => {
      const canvas = document.getElementById('canvas');
      // The game's own context: a canvas hands back the one it has.
      const context = canvas.getContext('webgl');
      window.contextLosing = context && context.getExtension('WEBGL_lose_context');
      if (!window.contextLosing) {
        reject(new Error('the canvas has no WebGL context that can be lost'));
        return;
      }
      canvas.addEventListener('webglcontextlost', () => resolve(), { once: true });
      window.contextLosing.loseContext();
    }));
  }

  /// Gives the lost context back and waits until the browser says it is back.
  async function restoreContext() {
    await phone.page.evaluate(() => {
      window.contextRestored = false;
      const canvas = document.getElementById('canvas');
      canvas.addEventListener('webglcontextrestored', () => { window.contextRestored = true; }, { once: true });
      window.contextLosing.restoreContext();
    });
    // The browser gives a lost context back only where the page asked for it.
    const restored = await phone.page.waitForFunction(() => window.contextRestored, null, { timeout: sceneTimeout })
      .then(() => true, () => false);
    expect(restored, 'the browser did not give the context back');
  }

  /// Game frames run over some of the browser's animation frames.
  const framesRunOverAnimationFrames = () => phone.page.evaluate((count) => new Promise((resolve) => {
    const first = window.kestrova.frames();
    const after = (left) => requestAnimationFrame(() => (
      left <= 1 ? resolve(window.kestrova.frames() - first) : after(left - 1)));
    after(count);
  }), lostAnimationFrames);

  /// Loses the context, lets the browser run some animation frames (the page hidden and shown
  /// meanwhile with `hideWhileLost`) in which the game must run none, and gives it back.
  async function loseAndRestoreContext(hideWhileLost) {
    await loseContext();
    // Shown again, the game still has no screen to play on.
    if (hideWhileLost) {
      await phone.setHidden(true);
      await phone.setHidden(false);
    }
    const framesRun = await framesRunOverAnimationFrames();
    expect(framesRun === 0, `${framesRun} game frames ran while the context was lost`);
    await restoreContext();
  }

  /// The picture after a lost and restored context against the one before it.
  async function expectPictureBack(name, { hideWhileLost = false } = {}) {
    await phone.gameSeconds(0.5);
    const before = await canvasShot(`${name}-before`);
    await loseAndRestoreContext(hideWhileLost);
    // Drawn again at once; a few frames on, the game has gone on from where it waited.
    await phone.gameSeconds(1 / 3);
    const after = await canvasShot(`${name}-after`);
    const mean = meanDifference(before, after, name);
    console.log(`# lost context, ${name}: mean channel difference ${mean} (at most ${screenshotTolerance})`);
    expect(mean <= screenshotTolerance, `the ${name} differs by ${mean} after the context came back`);
  }

  await check('a lost and restored WebGL context shows the hub again on a phone, and a tap goes on', async () => {
    phone = await harness.openPhone();
    await phone.game.load(address);
    await phone.playToHub();
    await phone.hubReady();
    await expectPictureBack('hub');
    await phone.game.clickNode('level_0');
    await phone.game.waitForScene('GamePlaySceneTreatment');
    await phone.closeInterstitial();
  });

  await check('a lost and restored WebGL context shows the activity again, and a tap goes on', async () => {
    expect(phone !== null, 'no phone page from the check before');
    await phone.game.waitForScene('GamePlaySceneTreatment');
    await phone.gameSeconds(3);
    await expectPictureBack('Treatment');
    // Lost twice: the new context is lost and given back as the first was.
    await expectPictureBack('Treatment, a second time, hidden and shown meanwhile', { hideWhileLost: true });
    await phone.game.clickNode('home');
    await phone.game.waitForScene('GamePlaySceneSelection');
  });

  await check('a context lost on the goodbye screen is back for Play again, whose game waits for it', async () => {
    expect(phone !== null, 'no phone page from the checks before');
    const { page, game, touch, finger, gameSeconds } = phone;
    // Down and up at once: on the goodbye screen no game frame runs between them.
    const tapAt = async (point) => {
      await touch('touchStart', [finger(0, point)]);
      await touch('touchEnd', []);
    };
    await game.load(address);
    await game.waitForScene('MainMenu');
    await gameSeconds(4.5);
    const menuBefore = await canvasShot('menu-before');
    // The back gesture opens the exit dialog; a first one may close the menu's hidden policy dialog.
    const dialogOpen = () => page.evaluate(() => {
      const [, bottom, , height] = window.kestrova.node('text/yes').world;
      return bottom + height <= 640;
    });
    for (let backs = 0; backs < 3 && !(await dialogOpen()); backs += 1) {
      await page.goBack({ waitUntil: 'commit' });
      await gameSeconds(0.6);
    }
    expect(await dialogOpen(), 'the back gesture does not open the exit dialog');
    await gameSeconds(1.5);
    await tapAt(await game.centre('text/yes'));
    await page.waitForSelector('#goodbye:not([hidden])', { timeout: sceneTimeout });

    await loseContext();
    const button = await page.locator('#play-again').boundingBox();
    await tapAt({ x: button.x + button.width / 2, y: button.y + button.height / 2 });
    await page.waitForSelector('#goodbye[hidden]', { state: 'attached', timeout: sceneTimeout });
    const framesRun = await framesRunOverAnimationFrames();
    expect(framesRun === 0, `the new game ran ${framesRun} frames without a context`);
    await restoreContext();
    await game.waitForScene('MainMenu');
    await gameSeconds(4.5);
    const menuAfter = await canvasShot('menu-after');
    const mean = meanDifference(menuBefore, menuAfter, 'menu');
    console.log(`# lost context, the menu of Play again: mean channel difference ${mean} (at most ${screenshotTolerance})`);
    expect(mean <= screenshotTolerance, `the new game's menu differs by ${mean} from the first game's`);
  });

  if (phone) await phone.close();
}
