// The cost of an idle hub in this machine's headless chromium (docs/web.md): the time the page's
// animation-frame callbacks (the game's turns) take over 30 s on the selection hub left alone, as a
// share of the time passed and of a 60 Hz display's frame budget, and how many frames were drawn.
//   node bench/web_idle.mjs [--root build/web] [--chromium /usr/bin/chromium] [--seconds N]
// Build first with `make web` and install the test's packages (scripts/bootstrap.sh).
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createHarness } from '../tests/web/harness.mjs';

const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 && process.argv[at + 1] ? process.argv[at + 1] : fallback;
};
const measuredSeconds = Number(option('--seconds', '30'));
const displayFrameMilliseconds = 1000 / 60;

/// Runs in the page before its scripts: times every animation-frame callback while
/// window.idleFigures.on, and counts the WebGL draw calls.
function timeAnimationFrames() {
  const figures = { on: false, callbacks: 0, milliseconds: 0, draws: 0 };
  window.idleFigures = figures;
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((time) => {
    const start = performance.now();
    try {
      callback(time);
    } finally {
      if (figures.on) {
        figures.callbacks += 1;
        figures.milliseconds += performance.now() - start;
      }
    }
  });
  for (const kind of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!kind) continue;
    for (const name of ['drawArrays', 'drawElements']) {
      const draw = kind.prototype[name];
      kind.prototype[name] = function countedDraw(...rest) {
        if (figures.on) figures.draws += 1;
        return draw.apply(this, rest);
      };
    }
  }
}

const work = mkdtempSync(join(tmpdir(), 'kestrova-idle-'));
const harness = await createHarness({ root: option('--root', 'build/web'), chromiumPath: option('--chromium', '/usr/bin/chromium'), work });
const { page } = harness;
await page.addInitScript(timeAnimationFrames);
await harness.game.load(`${harness.address}?fresh`);
await harness.playToHub();
await harness.hubReady();
const framesBefore = await page.evaluate(() => window.kestrova.frames());
await page.evaluate(() => { window.idleFigures.on = true; });
await page.waitForTimeout(measuredSeconds * 1000);
const figures = await page.evaluate(() => { window.idleFigures.on = false; return window.idleFigures; });
const gameFrames = (await page.evaluate(() => window.kestrova.frames())) - framesBefore;
await harness.finish();
rmSync(work, { recursive: true, force: true });

const perCallback = figures.milliseconds / Math.max(figures.callbacks, 1);
console.log(`idle hub, ${measuredSeconds} s: ${figures.callbacks} animation frames, ${gameFrames} game frames, ` +
  `${figures.draws} WebGL draw calls`);
console.log(`callbacks: ${figures.milliseconds.toFixed(0)} ms in all, ${perCallback.toFixed(3)} ms each, ` +
  `${(100 * figures.milliseconds / (measuredSeconds * 1000)).toFixed(2)} % of the time, ` +
  `${(100 * perCallback / displayFrameMilliseconds).toFixed(2)} % of a 60 Hz frame's budget`);
