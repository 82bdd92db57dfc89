// The browser test of the web build: Debian's chromium, headless, driven by playwright-core,
// plays the built page (build/web) served from 127.0.0.1: launch, menu, hub, the Treatment's
// tissue dragged with the mouse and with a finger, an interstitial card closed, the Stage
// unlocked with the page's rewarded video and still unlocked after a reload, a photo in the
// gallery strip, the hub compared with the simulator's screenshot of the same moment, a session
// recorded in the page with two fingers replayed by the simulator, and the game's web client
// against this server. Any error in the page's console fails the run. The server, chromium and
// the game's helpers are tests/web/harness.mjs.
//   node browser-test.mjs --root build/web --chromium /usr/bin/chromium --sim KESTROVA_SIM
//        --difference SCREENSHOT_DIFFERENCE --work DIR
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { createHarness, expect, sceneTimeout } from './harness.mjs';

const option = (name) => {
  const at = process.argv.indexOf(name);
  if (at < 0 || !process.argv[at + 1]) throw new Error(`browser-test: ${name} is missing`);
  return process.argv[at + 1];
};
const work = option('--work');
mkdirSync(work, { recursive: true });

// Mean difference of the colour channels (0-255) that the shrunk hub screenshot may have, as the
// desktop's smoke test allows.
const screenshotTolerance = 24;
const bigBodyBytes = 2 * 1024 * 1024;

// Routes for the web client's checks: a reply, a 404 with a body, a server that never answers, a
// body over the client's limit.
const heldResponses = [];
const routes = {
  '/test/hello': (request, response) => {
    response.writeHead(200, { 'Content-Type': 'text/plain', 'Access-Control-Allow-Origin': '*' }).end('hello');
  },
  '/test/missing': (request, response) => {
    response.writeHead(404, { 'Content-Type': 'text/plain' }).end('gone');
  },
  '/test/silent': (request, response) => { heldResponses.push(response); },
  '/test/big': (request, response) => {
    response.writeHead(200, { 'Content-Type': 'application/octet-stream' }).end(Buffer.alloc(bigBodyBytes, 65));
  },
};

const harness = await createHarness({
  root: option('--root'), chromiumPath: option('--chromium'), simulator: option('--sim'),
  difference: option('--difference'), work, routes,
});
const {
  address, context, page, game, check, touchSession, touch, finger, gameSeconds, nextFrame, framesGoOnAfter,
  setHidden, cardShown, playToHub, hubReady, enterActivity, pause, watchConsole, consoleErrors,
} = harness;
const simulator = harness.simulator;
const difference = harness.difference;

/// Points alternating either side of the node's centre, as the simulator's `rub` plays them.
async function rubPoints(name, count) {
  const centre = await game.centre(name);
  return Array.from({ length: count }, (unused, index) => ({
    x: centre.x + (index % 2 === 0 ? -12 : 12), y: centre.y + (index % 4 < 2 ? -6 : 6),
  }));
}

/// From the hub into the Treatment, the tray open and the tissue ready.
async function enterTreatment() {
  await enterActivity('level_0', 'GamePlaySceneTreatment');
  await gameSeconds(3);
  await game.clickNode('btn_0');
  await gameSeconds(1.5);
}

await check('the page loads and the game starts on the splash', async () => {
  await game.load(address);
  await game.waitForScene('Splash');
});

await check('the splash leads to the menu and Play to the hub past an interstitial card', async () => {
  await playToHub();
  const requests = await page.evaluate(() => window.KestrovaHost.interstitialRequests);
  expect(requests.includes('requestAdMobInterstitial'), `the host saw ${JSON.stringify(requests)}`);
  expect(!(await page.evaluate(() => document.getElementById('banner').hidden)), 'no banner strip over the hub');
});

await check('the hub looks like the simulator\'s hub at the same moment', async () => {
  await gameSeconds(3);
  await page.evaluate(() => { document.getElementById('banner').style.visibility = 'hidden'; });
  const browserShot = join(work, 'hub-browser.png');
  await page.locator('#canvas').screenshot({ path: browserShot });
  await page.evaluate(() => { document.getElementById('banner').style.visibility = ''; });
  const script = join(work, 'hub.script');
  const simulatorShot = join(work, 'hub-simulator.png');
  const reference = join(work, 'hub-reference.png');
  // The simulator's screen is the canvas, and its host gives the page's banner height.
  const [canvasWidth, canvasHeight, bannerPixels] = await page.evaluate(() =>
    [document.getElementById('canvas').width, document.getElementById('canvas').height, window.KestrovaHost.bannerPixels]);
  const banner = JSON.stringify({ calling_method_name: 'returnFromBanner', calling_method_params: { bundleid: String(bannerPixels) } });
  writeFileSync(script, `wait 0.6\nhost ${banner}\nwait 7.1\nwait 3.6\ntapnode playBtn\nwait 1\nwait 3\nscreenshot ${simulatorShot}\n`);
  execFileSync(simulator, ['--screen', `${canvasWidth}x${canvasHeight}`, '--script', script], { stdio: ['ignore', 'ignore', 'inherit'] });
  execFileSync(difference, ['--shrink', simulatorShot, reference, '96', '64']);
  const answer = execFileSync(difference, [browserShot, reference]).toString();
  const mean = Number(/difference ([\d.]+)/.exec(answer)[1]);
  console.log(`# hub: mean channel difference ${mean} (at most ${screenshotTolerance})`);
  expect(mean <= screenshotTolerance, `the hub differs by ${mean}`);
});

await check('the Treatment\'s tissue follows a mouse drag and cleans', async () => {
  await enterTreatment();
  const before = (await game.node('dirt')).opacity;
  const start = await game.centre('btn_0');
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  for (const point of await rubPoints('touchLoc', 120)) {
    await page.mouse.move(point.x, point.y);
    await nextFrame();
  }
  await page.mouse.up();
  const after = (await game.node('dirt')).opacity;
  expect(after < before, `the dirt's opacity went from ${before} to ${after}`);
});

await check('the home button leaves the Treatment for the hub', async () => {
  await game.clickNode('home');
  await game.waitForScene('GamePlaySceneSelection');
});

await check('the Treatment\'s tissue follows a finger and cleans while another finger rests', async () => {
  await enterTreatment();
  const before = (await game.node('dirt')).opacity;
  // A second finger rests on the floor meanwhile: each finger is a touch of its own.
  const resting = finger(1, await page.evaluate(() => window.kestrova.pagePoint(880, 60)));
  const start = finger(0, await game.centre('btn_0'));
  await touch('touchStart', [start]);
  await nextFrame();
  await touch('touchStart', [start, resting]);
  for (const point of await rubPoints('touchLoc', 120)) {
    await touch('touchMove', [finger(0, point), resting]);
    await nextFrame();
  }
  await touch('touchEnd', [resting]);
  await touch('touchEnd', []);
  const after = (await game.node('dirt')).opacity;
  expect(after < before, `the dirt's opacity went from ${before} to ${after}`);
  await game.clickNode('home');
  await game.waitForScene('GamePlaySceneSelection');
});

await check('the page\'s rewarded video unlocks the Stage', async () => {
  await hubReady();
  await game.clickNode('level_5');
  await page.waitForSelector('#video:not([hidden])', { timeout: sceneTimeout });
  await page.waitForSelector('#video[hidden]', { state: 'attached', timeout: sceneTimeout });
  await page.waitForFunction(() => window.kestrova.storedValue('video10Viewed') === true, null,
    { timeout: sceneTimeout });
  await game.saved();
});

await check('after a reload the Stage is still unlocked', async () => {
  await game.load(address);
  expect((await game.stored('video10Viewed')) === true, 'video10Viewed was lost');
});

await check('the canvas follows the window\'s size', async () => {
  await page.setViewportSize({ width: 1200, height: 700 });
  // The window's full height, and as wide as its shape allows, with the bars beside it.
  await page.waitForFunction(() => {
    const canvas = document.getElementById('canvas');
    return canvas.height === 700 && canvas.clientHeight === 700 && canvas.width === canvas.clientWidth;
  }, null, { timeout: sceneTimeout });
  const shape = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const banner = window.KestrovaHost.bannerSpace(window.innerWidth, window.innerHeight);
    return { gameAspect: canvas.clientWidth / (canvas.clientHeight - banner), box: canvas.getBoundingClientRect().toJSON() };
  });
  expect(shape.gameAspect >= 4 / 3 && shape.gameAspect <= 16 / 9, `the game's area below the banner is ${shape.gameAspect} wide to high`);
  expect(shape.box.left > 0 && shape.box.right < 1200, `the canvas lies at ${JSON.stringify(shape.box)}, with no bars beside it`);
});

await check('a window taller than wide asks for the screen to be turned, and the game waits', async () => {
  await page.setViewportSize({ width: 390, height: 844 });
  await page.waitForFunction(() => !document.getElementById('turn').hidden, null, { timeout: sceneTimeout });
  const waitingAt = await page.evaluate(() => window.kestrova.frames());
  await pause(500);
  const stillAt = await page.evaluate(() => window.kestrova.frames());
  const request = await page.textContent('#turn-text');
  await page.setViewportSize({ width: 1200, height: 700 });
  await page.waitForFunction(() => document.getElementById('turn').hidden, null, { timeout: sceneTimeout });
  const goesOn = await framesGoOnAfter(stillAt);
  expect(stillAt === waitingAt, `${stillAt - waitingAt} frames ran while the window was taller than wide`);
  expect(/sideways|wider than it is tall/.test(request), `the request reads "${request}"`);
  expect(goesOn, 'no frame ran once the window was wide again');
});

await check('Escape and the browser\'s back open the menu\'s exit dialog', async () => {
  // Open while its no lies wholly on the screen; closed, it waits just below (under the banner's
  // squeeze its top edge is then still a fraction inside).
  const dialogOnScreen = (wanted) => page.waitForFunction((open) => {
    const [, bottom, , height] = window.kestrova.node('text/no').world;
    return (bottom + height <= 640) === open;
  }, wanted, { timeout: sceneTimeout });
  const dialogOpen = () => dialogOnScreen(true);
  const dialogClosed = () => dialogOnScreen(false);
  await game.waitForScene('MainMenu');
  await gameSeconds(4.5);
  await page.keyboard.press('Escape');
  await dialogOpen();
  await gameSeconds(0.5);
  await game.clickNode('text/no');
  await dialogClosed();
  // The first back key after a closed dialog goes to the hidden policy dialog, as on a phone.
  await page.evaluate(() => history.back());
  await gameSeconds(0.6);
  await page.evaluate(() => history.back());
  await dialogOpen();
  await gameSeconds(0.5);
  await game.clickNode('text/no');
  await dialogClosed();
  await page.setViewportSize({ width: 960, height: 640 });
});

await check('the unlocked Stage opens without a video', async () => {
  await playToHub();
  await hubReady();
  await game.clickNode('level_5');
  await game.waitForScene('GamePlaySceneStage');
  expect(!(await cardShown('video')), 'a video played for an unlocked Stage');
});

await check('a photo of the Make-up is saved as a download and into the gallery strip', async () => {
  // No input reaches the game while the Stage fades in.
  await gameSeconds(2);
  await game.clickNode('home');
  await game.waitForScene('GamePlaySceneSelection');
  await enterActivity('level_3', 'GamePlaySceneMakeUp');
  await gameSeconds(1.5);
  await game.clickNode('capture');
  await gameSeconds(3.6);
  const download = page.waitForEvent('download', { timeout: sceneTimeout });
  await game.clickNode('save');
  expect((await download).suggestedFilename() === 'kestrova-photo-0001.png', 'no photo download');
  // The strip's picture decodes after it is added: wait until it has loaded or failed to.
  await page.waitForFunction(() => document.querySelector('#gallery img')?.complete, null, { timeout: sceneTimeout });
  const size = await page.evaluate(() => {
    const picture = document.querySelector('#gallery img');
    return [picture.naturalWidth, picture.naturalHeight];
  });
  expect(size[0] > 0 && size[1] > 0, `the gallery's picture is ${size}`);
});

await check('the game\'s web client gets replies, statuses and time-outs from a server', async () => {
  const request = (path, connectTimeout) =>
    page.evaluate(([url, timeout]) => window.kestrova.request(url, timeout), [path, connectTimeout]);
  const cases = [
    { path: `${address}test/hello`, timeout: 4, status: 200, body: 'hello' },
    { path: `${address}test/missing`, timeout: 4, status: 404, body: 'gone' },
    { path: 'ftp://127.0.0.1/file', timeout: 4, status: 0, body: null },
    { path: '', timeout: 4, status: 0, body: null },
    { path: `${address}test/silent`, timeout: 0.5, status: 0, body: null },
    { path: `${address}test/big`, timeout: 4, status: 0, body: null },
  ];
  for (const wanted of cases) {
    const reply = await request(wanted.path, wanted.timeout);
    expect(reply.status === wanted.status && reply.body === wanted.body,
      `${wanted.path || '(empty)'} answered ${JSON.stringify(reply)}`);
  }
});

await check('a hidden page stops the game and a shown one goes on', async () => {
  await setHidden(true);
  const hiddenAt = await page.evaluate(() => window.kestrova.frames());
  await pause(500);
  const stillAt = await page.evaluate(() => window.kestrova.frames());
  await setHidden(false);
  const goesOn = await framesGoOnAfter(stillAt);
  expect(stillAt === hiddenAt, `${stillAt - hiddenAt} frames ran while hidden`);
  expect(goesOn, 'no frame ran once shown again');
});

await check('the page is an installable web app that plays offline after the first visit', async () => {
  await page.evaluate(() => navigator.serviceWorker.ready);
  const { installabilityErrors } = await touchSession.send('Page.getInstallabilityErrors');
  expect(installabilityErrors.length === 0, `not installable: ${JSON.stringify(installabilityErrors)}`);
  await context.setOffline(true);
  try {
    await game.load(address);
    await game.waitForScene('Splash');
  } finally {
    await context.setOffline(false);
  }
});

// The first finger's machine goes on while a second finger is down, and after it lifts: a lift
// ends only the exercise its own finger started.
await check('in the Gym a machine held by one finger goes on while a second finger comes and lifts', async () => {
  await page.goto(`${address}?start=GamePlaySceneGym`);
  await game.waitForScene('GamePlaySceneGym');
  await gameSeconds(3);
  const timerHeight = async () => (await game.node('timer')).world[3];
  const holding = finger(0, await game.centre('btn0'));
  const visiting = finger(1, await page.evaluate(() => window.kestrova.pagePoint(880, 60)));
  await touch('touchStart', [holding]);
  await gameSeconds(1);
  await touch('touchStart', [holding, visiting]);
  const whenVisitorCame = await timerHeight();
  await gameSeconds(1);
  const aSecondLater = await timerHeight();
  // A touchEnd that names fingers lifts those only (a touchMove without a finger leaves it down).
  await touch('touchEnd', [visiting]);
  await gameSeconds(1);
  const afterTheVisitorLifted = await timerHeight();
  await touch('touchEnd', []);
  expect(whenVisitorCame > 0, 'holding the machine did not fill its bar');
  expect(aSecondLater > whenVisitorCame, `the bar stopped at ${whenVisitorCame} when the other finger came`);
  expect(afterTheVisitorLifted > aSecondLater, `the bar stopped at ${aSecondLater} when the other finger lifted`);
});

// What both a page and its replay trace, line for line: scene changes, sounds and timelines.
const comparedEvents = new Set(['scene', 'exit', 'effect', 'effects', 'music', 'volume', 'anim', 'pause']);
const comparedLines = (trace) => trace.split('\n').filter((line) => line && comparedEvents.has(JSON.parse(line).ev));

/// Replays a page's recording in the simulator with the options its first line names; its trace.
function replay(recording) {
  const named = /Replay: kestrova-sim (.*) --script FILE/.exec(recording.split('\n')[0]);
  if (!named) throw new Error(`the recording starts with "${recording.split('\n')[0]}"`);
  const script = join(work, 'recorded.script');
  writeFileSync(script, recording);
  return execFileSync(simulator, [...named[1].split(' '), '--script', script],
    { stdio: ['ignore', 'pipe', 'inherit'], maxBuffer: 64 * 1024 * 1024 }).toString();
}

// Two fingers at once in the Gym: the first rests, the second works a machine and goes on after
// the first lifts; then home by touch, resizes, the page hidden and shown, and the back key in the
// hub. The replay meets each touch at the frame the page did, each finger with its own touch id.
await check('a session recorded in the page with two fingers replays in the simulator to the same trace', async () => {
  await page.goto(`${address}?record&fresh&start=GamePlaySceneGym`);
  await game.waitForScene('GamePlaySceneGym');
  expect(!(await page.evaluate(() => document.getElementById('recording-save').hidden)), 'no button saves the recording');
  await gameSeconds(3);
  const resting = finger(0, await page.evaluate(() => window.kestrova.pagePoint(880, 60)));
  const working = finger(1, await game.centre('btn0'));
  await touch('touchStart', [resting]);
  await gameSeconds(0.5);
  await touch('touchStart', [resting, working]);
  await gameSeconds(0.5);
  await touch('touchMove', [resting, finger(1, { x: working.x + 10, y: working.y })]);
  await gameSeconds(0.5);
  // A touchEnd that names fingers ends those only.
  await touch('touchEnd', [resting]);
  await gameSeconds(1);
  await touch('touchEnd', []);
  await gameSeconds(1);
  const home = finger(0, await game.centre('home'));
  await touch('touchStart', [home]);
  await nextFrame();
  await touch('touchEnd', []);
  await game.waitForScene('GamePlaySceneSelection');
  await gameSeconds(4);
  await page.setViewportSize({ width: 800, height: 600 });
  await gameSeconds(1);
  // The canvas, in the window's middle, kept in shape: the game's screen is its size in pixels.
  const resized = await page.evaluate(() => `${document.getElementById('canvas').width}x${document.getElementById('canvas').height}`);
  await page.setViewportSize({ width: 960, height: 640 });
  await gameSeconds(1);
  await setHidden(true);
  await pause(200);
  await setHidden(false);
  await page.keyboard.press('Escape');
  await gameSeconds(2);
  // Taken together, between two frames.
  const [recording, pageTrace] = await page.evaluate(() => [window.kestrova.recording(), window.kestrova.recordedTrace()]);
  writeFileSync(join(work, 'page-trace.jsonl'), pageTrace);
  for (const line of ['down ', 'down#2 ', 'move#2 ', 'up#2 ', `screen ${resized}`, 'background', 'foreground', 'key back']) {
    expect(recording.includes(`\n${line}`), `no "${line}" line in the recording`);
  }
  expect(recording.indexOf('\nup ') < recording.indexOf('\nup#2 '), 'the first finger did not lift first');
  const played = comparedLines(pageTrace);
  const replayed = comparedLines(replay(recording));
  const traced = (event) => played.filter((line) => JSON.parse(line).ev === event).length;
  expect(traced('scene') >= 3 && traced('effect') >= 2, `the page traced only ${played.join(' ')}`);
  const first = played.findIndex((line, index) => line !== replayed[index]);
  expect(first < 0 && played.length === replayed.length,
    `the replay differs at line ${first + 1} of ${played.length}: page ${played[first]}, replay ${replayed[first]}`);
});

/// A second page of the same browser whose scripts see a browser without `missing`.
async function pageWithout(missing) {
  const other = await context.newPage();
  watchConsole(other);
  await other.addInitScript(missing);
  await other.goto(address);
  return other;
}

await check('a browser without WebAssembly gets a clear message', async () => {
  const other = await pageWithout(() => { delete window.WebAssembly; });
  await other.waitForSelector('#problem:not([hidden])', { timeout: sceneTimeout });
  const text = await other.textContent('#problem');
  await other.close();
  expect(/needs a browser with WebAssembly/.test(text), `the message is "${text}"`);
});

await check('a browser without WebGL plays, drawn without it, and says so', async () => {
  const other = await pageWithout(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function withoutWebGl(kind, ...rest) {
      return /webgl/.test(kind) ? null : getContext.call(this, kind, ...rest);
    };
  });
  await other.waitForFunction(() => window.kestrova.started() && window.kestrova.scene() === 'Splash', null,
    { timeout: sceneTimeout });
  const notice = await other.textContent('#notice');
  await other.waitForTimeout(1000);
  const drawn = await other.locator('#canvas').screenshot({ path: join(work, 'without-webgl.png') });
  await other.close();
  expect(/WebGL is missing/.test(notice), `the notice is "${notice}"`);
  expect(drawn.length > 10_000, 'the canvas shows nothing');
});

// The checks of one topic each, in modules of their own: each exports run(harness).
const topicChecks = [
  './split-pack-checks.mjs',
  './failures-checks.mjs',
  './sound-exit-checks.mjs',
  './updates-checks.mjs',
  './lost-context-checks.mjs',
  './phone-layout-checks.mjs',
  './download-checks.mjs',
  './idle-frame-checks.mjs',
];
for (const module of topicChecks) await (await import(module)).run(harness);

await check('no error in the page\'s console', async () => {
  for (const error of consoleErrors) console.log(`# console error: ${error}`);
  expect(consoleErrors.length === 0, `${consoleErrors.length} errors`);
});

for (const response of heldResponses) response.destroy();
const { passed, failed } = await harness.finish();
console.log(`web: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
