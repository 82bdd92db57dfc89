// Checks of the page's sound and of the game's end on a phone-sized page, played with touch input
// only: the sound starts with the first finger, and the exit dialog's yes leaves a goodbye screen
// in silence whose "Play again" starts the game afresh.
//
// Headless chromium lets every audio context run, and a test's script counts as a person's gesture
// there. The phone page therefore plays the browser's rule itself, in a script that runs before the
// page's own: an audio context made or resumed outside the dispatch of an activating input event
// (keydown, mousedown, pointerup, touchend, click) stays suspended.

import { sceneTimeout } from './harness.mjs';

/// Runs in the page before its scripts: the autoplay rule as browsers apply it, and the list of
/// every audio context made (window.audioContextsMade).
function emulateAutoplayRule() {
  let dispatching = null;
  for (const type of ['keydown', 'mousedown', 'pointerup', 'touchend', 'click']) {
    window.addEventListener(type, (event) => { if (event.isTrusted) dispatching = event; }, true);
  }
  // An event's phase falls back to NONE once its dispatch is over.
  const activated = () => dispatching !== null && dispatching.eventPhase !== Event.NONE;
  const Native = window.AudioContext;
  const resume = Native.prototype.resume;
  Native.prototype.resume = function resumeWhenActivated() {
    return activated() ? resume.call(this) : new Promise(() => {});
  };
  const made = [];
  window.audioContextsMade = made;
  window.AudioContext = class AudioContextUnderAutoplayRule extends Native {
    constructor(...options) {
      super(...options);
      made.push(this);
      if (!activated()) this.suspend();
    }
  };
}

const frames = (page) => page.evaluate(() => window.kestrova.frames());
const audioStates = (page) => page.evaluate(() => window.audioContextsMade.map((context) => context.state));

/// Waits until the page has drawn `count` animation frames.
const animationFrames = (page, count) => page.evaluate((wanted) => new Promise((resolve) => {
  let drawn = 0;
  const step = () => { drawn += 1; if (drawn >= wanted) resolve(); else requestAnimationFrame(step); };
  requestAnimationFrame(step);
}), count);

/// Waits until the node has come to rest (its box the same over a tenth of a second of the game).
async function settled(page, gameSeconds, name) {
  const boxOf = () => page.evaluate((nodeName) => JSON.stringify(window.kestrova.node(nodeName).world), name);
  for (let before = await boxOf(), tries = 0; tries < 50; tries += 1) {
    await gameSeconds(0.1);
    const now = await boxOf();
    if (now === before) return;
    before = now;
  }
  throw new Error(`${name} does not come to rest`);
}

/// The checks, on a phone page of their own.
export async function run(harness) {
  const { check, expect, address } = harness;
  const phone = await harness.openPhone({ initScript: emulateAutoplayRule });
  const { page, game, touch, finger, gameSeconds } = phone;
  // A finger down and up at once: on the goodbye screen no game frame runs between them.
  const tapAt = async (point) => {
    await touch('touchStart', [finger(0, point)]);
    await touch('touchEnd', []);
  };
  const centreOfElement = async (selector) => {
    const box = await page.locator(selector).boundingBox();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  };

  await check('on a phone the sound starts with the first tap', async () => {
    await page.goto(`${address}?fresh`);
    // Only waits: nothing of the test runs in the page before the tap.
    await page.waitForFunction(() => window.kestrova && window.kestrova.started()
      && window.audioContextsMade.length > 0 && window.audioContextsMade.every((context) => context.state === 'suspended'),
    null, { timeout: sceneTimeout });
    await tapAt(await centreOfElement('#canvas'));
    const running = await page.waitForFunction(() => window.audioContextsMade.at(-1).state === 'running', null,
      { timeout: sceneTimeout }).then(() => true, () => false);
    expect(running, `after the first tap the sound is ${(await audioStates(page)).join(', ')}`);
  });

  await check('on a phone the exit dialog\'s yes leaves a goodbye screen in silence, and Play again plays afresh', async () => {
    await game.waitForScene('MainMenu');
    await gameSeconds(4.5);
    // The phone's back gesture opens the dialog; a first one may close the menu's hidden policy dialog.
    const dialogOpen = () => page.evaluate(() => {
      const [, bottom, , height] = window.kestrova.node('text/yes').world;
      return bottom + height <= 640;
    });
    for (let backs = 0; backs < 3 && !(await dialogOpen()); backs += 1) {
      await page.goBack({ waitUntil: 'commit' });
      await gameSeconds(0.6);
    }
    expect(await dialogOpen(), 'the back gesture does not open the exit dialog');
    // One setting that launches keep and one that each launch writes anew.
    await page.evaluate(() => {
      window.kestrova.storeBool('video10Viewed', true);
      window.kestrova.storeBool('soundState', false);
    });
    await settled(page, gameSeconds, 'text/yes');
    // Lifted at once: the game ends with the touch's start and runs no frame to see it lift.
    await tapAt(await game.centre('text/yes'));
    await page.waitForSelector('#goodbye:not([hidden])', { timeout: sceneTimeout });
    const framesAtGoodbye = await frames(page);
    await animationFrames(page, 20);
    const framesLater = await frames(page);
    const states = await audioStates(page);
    const button = await page.locator('#play-again').boundingBox();
    expect(framesLater === framesAtGoodbye, `${framesLater - framesAtGoodbye} game frames ran on the goodbye screen`);
    expect(states.every((state) => state === 'closed'), `the sound on the goodbye screen: ${states.join(', ')}`);
    expect(/Play again/.test(await page.textContent('#play-again')), 'no "Play again" on the goodbye screen');
    expect(button.height >= 44 && button.width >= 44, `Play again is ${button.width} x ${button.height} CSS px`);

    await tapAt(await centreOfElement('#play-again'));
    await game.waitForScene('Splash');
    const framesAtSplash = await frames(page);
    expect(await page.locator('#goodbye').isHidden(), 'the goodbye screen stays over the new game');
    expect(framesAtSplash < 2 * 30, `the new game is ${framesAtSplash} frames old on the splash`);
    expect(await game.stored('soundState') === true && await game.stored('video10Viewed') === true,
      `after the new launch soundState is ${await game.stored('soundState')}, video10Viewed ${await game.stored('video10Viewed')}`);
    await game.waitForScene('MainMenu');
    await gameSeconds(3.6);
    await game.clickNode('playBtn');
    await game.waitForScene('GamePlaySceneSelection');
    const newStates = await audioStates(page);
    expect(newStates.at(-1) === 'running', `the new game's sound is ${newStates.at(-1)}`);
  });

  await phone.close();
}
