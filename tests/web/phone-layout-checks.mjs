// The page on a landscape phone (844 x 390, three device pixels to each CSS pixel, touch only):
// the canvas sharp and in shape, and nothing of the page over the game: after four saved photos
// every button of every scene still takes a finger at its centre and its corners, the saved
// photos open as a sheet from a button beside the game, and a pass from the menu to the level-up
// plays with fingers only.
import { expect, phonePixelRatio, sceneTimeout } from './harness.mjs';

// A round button drawn wider than tall (or taller than wide) by more than this is out of shape.
const roundnessLimit = 1.25;
const photosSaved = 4;
// A bar's colour may differ this much (mean over the channels, 0-255) from the game's edge beside it.
const barColourTolerance = 40;

// The buttons each scene shows once its intro is over; the round ones are checked for shape too.
const isRound = (name) => ['home', 'sound', 'capture', 'next'].includes(name) || name.startsWith('stageBtn/btn_');
const scenes = [
  { screen: 'MainMenu', buttons: ['playBtn', 'sound'] },
  { screen: 'GamePlaySceneSelection', buttons: ['level_0', 'level_1', 'level_2', 'level_3', 'level_4', 'level_5', 'home', 'sound'] },
  { screen: 'GamePlaySceneTreatment', buttons: [0, 1, 2, 3, 4, 5].map((tool) => `btns/btn_${tool}`).concat(['home', 'sound']) },
  { screen: 'GamePlaySceneGym', buttons: ['btn0', 'btn1', 'btn2', 'home', 'sound'] },
  { screen: 'GamePlaySceneHairSalon', buttons: [1, 2, 3, 4, 5].map((tool) => `btns/btn${tool}`).concat(['home', 'sound']) },
  { screen: 'GamePlaySceneMakeUp', buttons: [0, 1, 2, 3, 4].map((group) => `btn${group}`).concat(['home', 'sound', 'capture', 'next']) },
  { screen: 'GamePlaySceneDressUp', buttons: [0, 1, 2, 3, 4].map((group) => `btn${group}`).concat(['home', 'sound', 'capture', 'next']) },
  { screen: 'GamePlaySceneStage', buttons: [0, 1, 2, 3].map((category) => `stageBtn/btn_${category}`).concat(['home']) },
];

/// The page boxes (CSS pixels) of the named nodes, as the canvas draws them.
function pageBoxes(phone, names) {
  return phone.page.evaluate((nodeNames) => nodeNames.map((name) => {
    const node = window.kestrova.node(name);
    if (!node) return { name, missing: true };
    const [x, y, width, height] = node.world;
    const topLeft = window.kestrova.pagePoint(x, y + height);
    const bottomRight = window.kestrova.pagePoint(x + width, y);
    return { name, visible: node.visible, left: topLeft.x, top: topLeft.y, right: bottomRight.x, bottom: bottomRight.y };
  }), names);
}

/// What keeps a finger from each box: a missing or undrawn node, another element of the page at
/// its centre or a corner (a pixel inside), or the banner's strip over it. Empty when all are reachable.
function unreachable(phone, boxes) {
  return phone.page.evaluate((drawn) => {
    const canvas = document.getElementById('canvas');
    const banner = document.getElementById('banner');
    const bannerBottom = banner.hidden ? -Infinity : banner.getBoundingClientRect().bottom;
    const problems = [];
    for (const box of drawn) {
      if (box.missing || !box.visible || box.right - box.left < 2 || box.bottom - box.top < 2) {
        problems.push(`${box.name} is not drawn`);
        continue;
      }
      const points = [[(box.left + box.right) / 2, (box.top + box.bottom) / 2], [box.left + 1, box.top + 1],
        [box.right - 1, box.top + 1], [box.left + 1, box.bottom - 1], [box.right - 1, box.bottom - 1]];
      for (const [x, y] of points) {
        const element = document.elementFromPoint(x, y);
        if (element !== canvas) problems.push(`${box.name} at (${x.toFixed(0)}, ${y.toFixed(0)}) is under ${element ? element.id || element.tagName : 'nothing'}`);
      }
      if (box.top < bannerBottom) problems.push(`${box.name} reaches under the banner (${box.top.toFixed(0)} < ${bannerBottom.toFixed(0)})`);
    }
    return problems;
  }, boxes);
}

/// Width over height of each round button's drawn box, where it is drawn.
function roundnessProblems(boxes) {
  return boxes.filter((box) => isRound(box.name) && !box.missing)
    .map((box) => ({ name: box.name, ratio: (box.right - box.left) / (box.bottom - box.top) }))
    .filter(({ ratio }) => ratio > roundnessLimit || ratio < 1 / roundnessLimit)
    .map(({ name, ratio }) => `${name} is drawn ${ratio.toFixed(2)} times as wide as tall`);
}

/// Makes `screen` the running scene once the banner's height is known, so that it is squeezed
/// below the banner as every scene after the launch is, and waits for its intro.
async function showScreen(phone, screen) {
  await phone.page.evaluate((className) => window.kestrova.startScreen(className), screen);
  await phone.game.waitForScene(screen);
  await phone.gameSeconds(4);
}

/// Dresses the Stage (three costume pieces and the lights), which brings out its go-on button.
async function dressStage(phone) {
  const itemXs = [268, 356, 444];
  for (const [category, x] of itemXs.entries()) {
    await phone.game.clickNode(`stageBtn/btn_${category}`);
    await phone.gameSeconds(0.8);
    await tapDesign(phone, x, 93);
    await phone.gameSeconds(0.8);
  }
  await phone.game.clickNode('stageBtn/btn_3');
  await phone.page.waitForFunction(() => window.kestrova.node('stageBtn/tickBtn').world[2] > 10, null, { timeout: sceneTimeout });
}

/// Photos of the Make-up saved one after another, with a finger, until `count` are in the gallery.
async function savePhotos(phone, count) {
  await showScreen(phone, 'GamePlaySceneMakeUp');
  for (let saved = 1; saved <= count; saved += 1) await savePhoto(phone, saved);
}

/// A photo of the current scene taken and saved with a finger; waits until the gallery holds `count`.
async function savePhoto(phone, count) {
  await phone.game.clickNode('capture');
  await phone.gameSeconds(3.6);
  await phone.game.clickNode('save');
  await phone.page.waitForFunction((wanted) => document.querySelectorAll('#gallery img').length === wanted, count,
    { timeout: sceneTimeout });
  await phone.gameSeconds(1);
}

/// Taps the design point (x, y) with a finger.
async function tapDesign(phone, x, y) {
  await phone.tap(await phone.page.evaluate(([px, py]) => window.kestrova.pagePoint(px, py), [x, y]));
}

/// The page's own elements shown beside the canvas that overlap it.
function pageElementsOverCanvas(phone) {
  return phone.page.evaluate(() => {
    const canvas = document.getElementById('canvas').getBoundingClientRect();
    return ['gallery-button', 'notice', 'recording-save'].filter((id) => {
      const element = document.getElementById(id);
      if (element.hidden) return false;
      const box = element.getBoundingClientRect();
      return box.right > canvas.left && box.left < canvas.right && box.bottom > canvas.top && box.top < canvas.bottom;
    });
  });
}

/// Mean channel difference between the bars' colours and the game's edges beside them, from a
/// screenshot of the page (device pixels), over rows below the banner.
async function barColourDifference(phone) {
  const box = await phone.page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().toJSON());
  const shot = await phone.page.screenshot();
  return phone.page.evaluate(async ([picture, canvasBox, ratio]) => {
    const image = await createImageBitmap(new Blob([new Uint8Array(picture)], { type: 'image/png' }));
    const surface = new OffscreenCanvas(image.width, image.height);
    const context = surface.getContext('2d');
    context.drawImage(image, 0, 0);
    const at = (x, y) => context.getImageData(Math.round(x * ratio), Math.round(y * ratio), 1, 1).data;
    let total = 0;
    let count = 0;
    for (let row = 0.3; row <= 0.9; row += 0.2) {
      const y = canvasBox.top + row * canvasBox.height;
      for (const [bar, edge] of [[canvasBox.left - 3, canvasBox.left + 1], [canvasBox.right + 3, canvasBox.right - 1]]) {
        const [barPixel, edgePixel] = [at(bar, y), at(edge, y)];
        for (let channel = 0; channel < 3; channel += 1) total += Math.abs(barPixel[channel] - edgePixel[channel]);
        count += 3;
      }
    }
    return total / count;
  }, [Array.from(shot), box, phonePixelRatio]);
}

export async function run({ check, openPhone, address }) {
  const phone = await openPhone();

  await check('on a phone the canvas is drawn at three device pixels to each CSS pixel, in shape below the banner', async () => {
    await phone.game.load(`${address}?start=GamePlaySceneSelection`);
    await phone.page.waitForFunction(() => window.KestrovaHost.bannerLoaded, null, { timeout: sceneTimeout });
    const layout = await phone.page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const host = window.KestrovaHost;
      return {
        backing: [canvas.width, canvas.height], css: [canvas.clientWidth, canvas.clientHeight],
        bannerCss: host.bannerSpace(window.innerWidth, window.innerHeight), bannerPixels: host.bannerPixels,
      };
    });
    const [width, height] = layout.css;
    expect(layout.backing[0] === phonePixelRatio * width && layout.backing[1] === phonePixelRatio * height,
      `the backing store is ${layout.backing} for ${layout.css} CSS pixels`);
    expect(layout.bannerPixels === phonePixelRatio * layout.bannerCss,
      `the host gave the game a ${layout.bannerPixels}-pixel banner for ${layout.bannerCss} CSS pixels`);
    expect(layout.bannerCss <= 50, `the banner is ${layout.bannerCss} CSS pixels high`);
    const gameAspect = width / (height - layout.bannerCss);
    expect(gameAspect >= 4 / 3 && gameAspect <= 16 / 9, `the game's area is ${gameAspect.toFixed(3)} wide to high`);
  });

  await check('on a phone the bars beside the canvas take the colours of the game\'s edges', async () => {
    await showScreen(phone, 'GamePlaySceneSelection');
    const difference = await barColourDifference(phone);
    console.log(`# bars: mean channel difference from the game's edges ${difference.toFixed(1)} (at most ${barColourTolerance})`);
    expect(difference <= barColourTolerance, `the bars differ from the game's edges by ${difference.toFixed(1)}`);
  });

  await check('on a phone four saved photos go to a gallery button beside the game, whose sheet a tap opens and closes', async () => {
    await savePhotos(phone, photosSaved);
    const overlapping = await pageElementsOverCanvas(phone);
    expect(overlapping.length === 0, `${overlapping.join(', ')} lie over the canvas`);
    const count = await phone.page.textContent('#gallery-count');
    expect(count === String(photosSaved), `the gallery button counts ${count}`);
    await phone.pressElement('#gallery-button');
    await phone.page.waitForSelector('#gallery:not([hidden])', { timeout: sceneTimeout });
    const open = await phone.page.evaluate(() => {
      const box = document.getElementById('canvas').getBoundingClientRect();
      const covering = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
      return { shown: !document.getElementById('gallery').hidden, covering: covering && covering.closest('#gallery') !== null };
    });
    expect(open.shown && open.covering, `the gallery's sheet did not open over the page: ${JSON.stringify(open)}`);
    // The photos keep the game's 3:2 shape, whatever the canvas's.
    const shapes = await phone.page.evaluate(() => [...document.querySelectorAll('#gallery img')]
      .map((picture) => picture.naturalWidth / picture.naturalHeight));
    expect(shapes.every((shape) => Math.abs(shape - 1.5) < 0.01), `the saved photos are ${shapes.map((shape) => shape.toFixed(3))} wide to high`);
    // A card the host opens meanwhile lies above the sheet.
    await phone.page.evaluate(() => window.KestrovaHost.openInterstitial('loadAdMobInterstitial'));
    const cardOnTop = await phone.page.evaluate(() => {
      const box = document.getElementById('interstitial').getBoundingClientRect();
      return document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2).closest('#interstitial') !== null;
    });
    await phone.pressElement('#interstitial-close');
    expect(cardOnTop, 'the gallery\'s sheet lies over the interstitial card');
    const box = await phone.page.locator('#gallery').boundingBox();
    await phone.tap({ x: box.x + 20, y: box.y + 20 });
    await phone.page.waitForSelector('#gallery[hidden]', { state: 'attached', timeout: sceneTimeout });
  });

  await check('on a phone with four photos saved every button of every scene takes a finger and round ones are round', async () => {
    const problems = [];
    for (const { screen, buttons } of scenes) {
      await showScreen(phone, screen);
      const boxes = await pageBoxes(phone, buttons);
      problems.push(...(await unreachable(phone, boxes)).map((problem) => `${screen}: ${problem}`));
      problems.push(...roundnessProblems(boxes).map((problem) => `${screen}: ${problem}`));
    }
    await dressStage(phone);
    const goOn = await pageBoxes(phone, ['stageBtn/tickBtn']);
    problems.push(...(await unreachable(phone, goOn)).map((problem) => `the Stage's go-on button: ${problem}`));
    expect(problems.length === 0, `${problems.length} problems: ${problems.slice(0, 6).join('; ')}`);
    // The go-on button answers the finger: the costume panel leaves for the dance panel.
    await phone.game.clickNode('stageBtn/tickBtn');
    await phone.page.waitForFunction(() => window.kestrova.node('stageBtn/tickBtn').world[2] === 0, null, { timeout: sceneTimeout });
  });

  await phone.close();

  // With fingers only, as a child plays it on a fresh phone: the menu, the hub, photos in the
  // Make-up and the Dress-up, the rewarded video that opens the Stage, three shows and the level-up.
  await check('on a phone a pass from the menu to the level-up plays with fingers only, four photos saved on the way', async () => {
    const player = await openPhone();
    await player.game.load(address);
    await player.playToHub();
    await player.enterActivity('level_3', 'GamePlaySceneMakeUp');
    await player.gameSeconds(1.5);
    await savePhoto(player, 1);
    await savePhoto(player, 2);
    await player.game.clickNode('home');
    await player.enterActivity('level_4', 'GamePlaySceneDressUp');
    await player.gameSeconds(1.5);
    await player.game.clickNode('btn0');
    await tapDesign(player, 80, 344);
    await player.gameSeconds(1.5);
    await savePhoto(player, 3);
    await savePhoto(player, 4);
    // The locked Stage: the rewarded video first, then next again.
    await player.game.clickNode('next');
    await player.page.waitForSelector('#video:not([hidden])', { timeout: sceneTimeout });
    await player.page.waitForFunction(() => document.getElementById('video').hidden && window.kestrova.storedValue('video10Viewed') === true,
      null, { timeout: sceneTimeout });
    await player.gameSeconds(0.5);
    await player.game.clickNode('next');
    await player.game.waitForScene('GamePlaySceneStage');
    await player.gameSeconds(3.5);
    await dressStage(player);
    await player.gameSeconds(0.4);
    await player.game.clickNode('stageBtn/tickBtn');
    await player.gameSeconds(1.2);
    for (const move of [0, 1, 2]) await player.game.clickNode(`danceBtn/btn_${move}`);
    await player.gameSeconds(0.4);
    for (let show = 1; show <= 3; show += 1) {
      if (show > 1) {
        await player.game.clickNode('danceBtn/replay');
        await player.gameSeconds(0.5);
      }
      await player.game.clickNode('danceBtn/tickBtn');
      await player.gameSeconds(4);
    }
    await player.page.waitForFunction(() => {
      const home = window.kestrova.node('levelUp/home');
      return home !== null && home.visible && home.world[2] > 10;
    }, null, { timeout: sceneTimeout });
    // The level-up asks for an interstitial of its own.
    await player.closeInterstitial();
    await player.gameSeconds(8);
    const reachable = await unreachable(player, await pageBoxes(player, ['levelUp/home']));
    expect(reachable.length === 0, reachable.join('; '));
    await player.game.clickNode('levelUp/home');
    await player.game.waitForScene('GamePlaySceneSelection');
    await player.close();
  });
}
