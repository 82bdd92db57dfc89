// The data in packs: the first visit's first download holds the first pack only; the hub and every
// activity play once their packs have arrived, with no file missing; a slow pack holds the game
// behind the wait screen until it comes; a failed one says so, and Retry brings the scene.
const sceneTimeout = 30_000;

// The screens after the menu, each with a node its layout has.
const activities = [
  ['GamePlaySceneTreatment', 'btn_0'],
  ['GamePlaySceneGym', 'btn0'],
  ['GamePlaySceneHairSalon', 'btns/btn1'],
  ['GamePlaySceneMakeUp', 'btn0'],
  ['GamePlaySceneDressUp', 'btn0'],
  ['GamePlaySceneStage', 'stageBtn'],
];

/// A phone without a service worker: its copies would answer the page's requests before the test's routes.
const phoneOptions = { contextOptions: { serviceWorkers: 'block' } };

/// The engine's lines for a data file it did not find, as the page's console shows them.
function watchMissingFiles(page) {
  const missing = [];
  page.on('console', (message) => {
    if (/(picture|sound|particle file) not found|no file .* in the pack/.test(message.text())) missing.push(message.text());
  });
  return missing;
}

/// Game frames run in the page while the browser draws `count` frames.
const framesOverBrowserFrames = (page, count) => page.evaluate(async (frames) => {
  const first = window.kestrova.frames();
  for (let drawn = 0; drawn < frames; ++drawn) await new Promise((done) => requestAnimationFrame(done));
  return window.kestrova.frames() - first;
}, count);

/// Holds every request for the pack `name` (under its build's name, name.<hash>.data) until
/// `release` is called; while `failing`, the requests fail instead.
async function holdPack(page, name) {
  const state = { held: [], failing: false, released: false };
  await page.route(new RegExp(`/${name}(\\.[0-9a-f]{16})?\\.data$`), (route) => {
    if (state.failing) return route.abort('failed');
    if (state.released) return route.continue();
    state.held.push(route);
    return undefined;
  });
  state.release = () => {
    state.released = true;
    for (const route of state.held.splice(0)) route.continue();
  };
  return state;
}

/// The hub on a loaded page, its own pack allowed, ready for taps.
async function openHub(phone) {
  await phone.page.evaluate(() => window.kestrova.startScreen('GamePlaySceneSelection'));
  await phone.hubReady();
}

export async function run(harness) {
  const { check, expect, address, openPhone } = harness;

  await check('the first visit\'s first download holds the first data pack only', async () => {
    const phone = await openPhone(phoneOptions);
    try {
      await phone.page.goto(address);
      // The moment the splash has been drawn, seen from the page's own frames.
      const drawnAt = await phone.page.waitForFunction(() => window.kestrova && window.kestrova.started() &&
        window.kestrova.scene() === 'Splash' && performance.now(), null, { timeout: sceneTimeout, polling: 'raf' });
      const firstDownload = await phone.page.evaluate((moment) => performance.getEntriesByType('resource')
        .filter((entry) => /\.data$/.test(new URL(entry.name).pathname) && entry.startTime < moment)
        .map((entry) => ({ file: new URL(entry.name).pathname.split('/').pop(), bytes: entry.encodedBodySize })),
      await drawnAt.jsonValue());
      const files = firstDownload.map((entry) => entry.file);
      const first = await phone.page.evaluate(() => fileAddress('kestrova.data'));
      expect(files.length === 1 && files[0] === first, `before the splash was drawn: ${files.join(', ')} (not ${first})`);
      // The later packs come while the splash plays.
      await phone.page.waitForFunction(() => Object.values(window.KestrovaPacks.report().packs)
        .every((state) => state === 'arrived'), null, { timeout: sceneTimeout });
    } finally {
      await phone.close();
    }
  });

  await check('the hub and every activity play once their packs have arrived, with no file missing', async () => {
    const phone = await openPhone(phoneOptions);
    try {
      const missing = watchMissingFiles(phone.page);
      await phone.game.load(address);
      await phone.playToHub();
      for (const [level, [scene, node]] of activities.entries()) {
        // The Stage unlocked as a watched video leaves it: it opens without a video or an interstitial.
        if (level === 5) await phone.page.evaluate(() => window.kestrova.storeBool('video10Viewed', true));
        if (level > 0) await openHub(phone);
        if (level === 5) {
          await phone.game.clickNode('level_5');
          await phone.game.waitForScene(scene);
        } else {
          await phone.enterActivity(`level_${level}`, scene);
        }
        await phone.game.waitForNode(node);
        await phone.gameSeconds(2);
      }
      expect(missing.length === 0, `missing: ${missing.slice(0, 3).join('; ')}`);
    } finally {
      await phone.close();
    }
  });

  await check('a slow pack holds the game behind the wait screen, then its scene plays', async () => {
    const phone = await openPhone(phoneOptions);
    try {
      const gym = await holdPack(phone.page, 'kestrova-gym');
      await phone.game.load(address);
      await openHub(phone);
      await phone.game.clickNode('level_1');
      await phone.page.waitForSelector('#pack-wait:not([hidden])', { timeout: sceneTimeout });
      expect(await phone.game.scene() === 'GamePlaySceneSelection', 'the scene changed without its pack');
      expect(await framesOverBrowserFrames(phone.page, 10) === 0, 'the game ran frames while it waited');
      gym.release();
      await phone.game.waitForScene('GamePlaySceneGym');
      await phone.page.waitForSelector('#pack-wait', { state: 'hidden', timeout: sceneTimeout });
      await phone.closeInterstitial();
      await phone.game.waitForNode('btn0');
      expect(await phone.framesGoOnAfter(await phone.page.evaluate(() => window.kestrova.frames())),
        'the Gym runs no frames after the wait');
    } finally {
      await phone.close();
    }
  });

  await check('a pack that fails says so, and Retry brings its scene', async () => {
    const phone = await openPhone({ ...phoneOptions, provokedErrors: /^Failed to load resource: net::ERR_FAILED/ });
    try {
      const makeUp = await holdPack(phone.page, 'kestrova-makeUp');
      makeUp.failing = true;
      await phone.game.load(address);
      await openHub(phone);
      await phone.game.clickNode('level_3');
      await phone.page.waitForSelector('#download-problem:not([hidden])', { timeout: sceneTimeout });
      const text = await phone.page.textContent('#download-problem-text');
      expect(/could not be downloaded.*Retry/.test(text), `the message is "${text}"`);
      expect(await phone.game.scene() === 'GamePlaySceneSelection', 'the scene changed without its pack');
      makeUp.failing = false;
      makeUp.release();
      // A finger on Retry: the game runs no frames meanwhile, so the tap is not timed by them.
      const retry = await phone.page.locator('#download-retry').boundingBox();
      const point = { x: retry.x + retry.width / 2, y: retry.y + retry.height / 2 };
      await phone.touch('touchStart', [phone.finger(0, point)]);
      await phone.touch('touchEnd', []);
      await phone.game.waitForScene('GamePlaySceneMakeUp');
      await phone.page.waitForSelector('#download-problem', { state: 'hidden', timeout: sceneTimeout });
      await phone.closeInterstitial();
      await phone.game.waitForNode('btn0');
    } finally {
      await phone.close();
    }
  });
}
