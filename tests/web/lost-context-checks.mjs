// A phone drops a page's WebGL context under memory pressure or in the background. On a phone-sized
// page with touch only, the context is lost and given back (WEBGL_lose_context) in the hub and in
// an activity: the game waits meanwhile, then shows the picture it showed before and answers taps.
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

  /// Loses the canvas's WebGL context, lets the browser run some animation frames (the page hidden
  /// and shown meanwhile with `hideWhileLost`), gives it back and waits until the browser says it is back.
  async function loseAndRestoreContext(hideWhileLost) {
    const framesRunWhileLost = await phone.page.evaluate(([animationFrames, hide]) => new Promise((resolve, reject) => {
      const canvas = document.getElementById('canvas');
      // The game's own context: a canvas hands back the one it has.
      const context = canvas.getContext('webgl');
      const losing = context && context.getExtension('WEBGL_lose_context');
      if (!losing) {
        reject(new Error('the canvas has no WebGL context that can be lost'));
        return;
      }
      const afterAnimationFrames = (count, then) => requestAnimationFrame(() => (
        count <= 1 ? then() : afterAnimationFrames(count - 1, then)));
      window.lostContextRestored = false;
      canvas.addEventListener('webglcontextrestored', () => { window.lostContextRestored = true; }, { once: true });
      const setHidden = (hidden) => {
        Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
      };
      canvas.addEventListener('webglcontextlost', () => {
        const framesWhenLost = window.kestrova.frames();
        // Shown again, the game still has no screen to play on.
        if (hide) {
          setHidden(true);
          setHidden(false);
        }
        afterAnimationFrames(animationFrames, () => {
          resolve(window.kestrova.frames() - framesWhenLost);
          losing.restoreContext();
        });
      }, { once: true });
      losing.loseContext();
    }), [lostAnimationFrames, hideWhileLost]);
    expect(framesRunWhileLost === 0, `${framesRunWhileLost} game frames ran while the context was lost`);
    // The browser gives a lost context back only where the page asked for it.
    const restored = await phone.page.waitForFunction(() => window.lostContextRestored, null, { timeout: sceneTimeout })
      .then(() => true, () => false);
    expect(restored, 'the browser did not give the context back');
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

  if (phone) await phone.close();
}
