// When something fails: a download of the game that fails, stalls or finds no connection is said
// on the page with a Retry that leads to a running game; a problem of a download while the game
// runs leaves it running; settings that cannot be kept in the browser's IndexedDB (missing, or
// full) are said once, the game plays on, and the page never says they were kept.
import { sceneTimeout } from './harness.mjs';

// Seconds without progress after which the page says a download has stopped (?stall=).
const stallSeconds = 2;
// A quota that lets the database be opened and read but not the settings be written.
const tinyQuotaBytes = 20_000;
const dataPack = /\.data(\?|$)/;
const webAssembly = /\.wasm(\?|$)/;
const gameScript = /kestrova[^/]*\.js(\?|$)/;
const notKeptText = 'Settings cannot be kept in this browser';

export async function run(harness) {
  const { address, openPhone, check, expect } = harness;

  /// A phone's first visit: no service worker copy to fall back on, and the downloads the check
  /// fails are no console errors of the page.
  async function firstVisit() {
    const phone = await openPhone({
      contextOptions: { serviceWorkers: 'block' },
      provokedErrors: /^Failed to load resource: net::ERR_(FAILED|INTERNET_DISCONNECTED)/,
    });
    const uncaught = [];
    phone.page.on('pageerror', (problem) => uncaught.push(`${problem}`));
    return { ...phone, uncaught };
  }

  const problemShown = (page) => page.waitForSelector('#download-problem:not([hidden])', { timeout: sceneTimeout });
  const problemText = (page) => page.textContent('#download-problem-text');
  const started = (page) => page.waitForFunction(() => window.kestrova.started() && window.kestrova.scene() === 'Splash',
    null, { timeout: sceneTimeout });

  /// Presses Retry, which reloads the page, and waits for the game.
  async function retryToGame(page) {
    const reloaded = page.waitForEvent('load', { timeout: sceneTimeout });
    await page.locator('#download-retry').tap();
    await reloaded;
    await started(page);
    expect(await page.locator('#download-problem').isHidden(), 'the problem is still shown over the game');
  }

  // Each file failed as a server or network does: refused at once, or answered with nothing.
  const downloads = [
    { file: 'the data pack', address: dataPack, failure: 'abort', says: /could not be downloaded.*Retry/ },
    { file: 'the data pack', address: dataPack, failure: 'stall', says: /has stopped.*Retry/ },
    { file: 'the WebAssembly', address: webAssembly, failure: 'abort', says: /could not be downloaded.*Retry/ },
    { file: 'the WebAssembly', address: webAssembly, failure: 'stall', says: /has stopped.*Retry/ },
  ];
  for (const download of downloads) {
    const how = download.failure === 'abort' ? 'fails' : 'stalls';
    await check(`${download.file} ${how}: the page says so, and Retry once it is healed starts the game`, async () => {
      const phone = await firstVisit();
      // Healed, the route lets requests through; a stalled request stays stalled (taking the
      // route away would let it go on).
      let healed = false;
      const held = [];
      await phone.page.route(download.address, (route) => {
        if (healed) return route.continue();
        if (download.failure === 'abort') return route.abort('failed');
        held.push(route);
        return undefined;
      });
      await phone.page.goto(`${address}?stall=${stallSeconds}`);
      await problemShown(phone.page);
      const text = await problemText(phone.page);
      healed = true;
      await retryToGame(phone.page);
      await phone.close();
      expect(download.says.test(text), `the page says "${text}"`);
      expect(phone.uncaught.length === 0, `uncaught: ${phone.uncaught.join('; ')}`);
    });
  }

  await check('a stalled download that goes on again takes its message back and the game starts', async () => {
    const phone = await firstVisit();
    const held = [];
    await phone.page.route(dataPack, (route) => held.push(route));
    await phone.page.goto(`${address}?stall=${stallSeconds}`);
    await problemShown(phone.page);
    for (const route of held) await route.continue();
    await started(phone.page);
    const hidden = await phone.page.locator('#download-problem').isHidden();
    await phone.close();
    expect(hidden, 'the stalled download\'s message stayed over the game');
  });

  await check('a first visit offline says that the game needs a connection once, and plays once connected', async () => {
    const phone = await firstVisit();
    // The page itself came (from the browser's cache, say); the connection is gone before the game.
    await phone.page.route(gameScript, async (route) => {
      await phone.context.setOffline(true);
      await route.abort('internetdisconnected');
    });
    await phone.page.goto(address);
    await problemShown(phone.page);
    const text = await problemText(phone.page);
    await phone.page.unroute(gameScript);
    await phone.context.setOffline(false);
    await retryToGame(phone.page);
    await phone.close();
    expect(/needs an internet connection once/.test(text), `the page says "${text}"`);
    expect(phone.uncaught.length === 0, `uncaught: ${phone.uncaught.join('; ')}`);
  });

  // As a download the game fetches while it runs does when it fails: the message leaves the game
  // running and in view, and Retry calls each waiting retry once, without a reload.
  await check('a download problem while the game runs leaves it running, and Retry calls each retry once', async () => {
    const phone = await openPhone({ contextOptions: { serviceWorkers: 'block' } });
    await phone.page.goto(address);
    await started(phone.page);
    await phone.page.evaluate(() => {
      window.retried = [];
      Module.kestrovaPage.showDownloadProblem('The hub could not be downloaded.', () => window.retried.push('hub'));
      Module.kestrovaPage.showDownloadProblem('The Gym could not be downloaded.', () => window.retried.push('gym'));
    });
    await problemShown(phone.page);
    const text = await problemText(phone.page);
    const shownAt = await phone.page.evaluate(() => window.kestrova.frames());
    const goesOn = await phone.framesGoOnAfter(shownAt);
    const loads = [];
    phone.page.on('load', () => loads.push('load'));
    await phone.page.locator('#download-retry').tap();
    await phone.page.waitForSelector('#download-problem', { state: 'hidden', timeout: sceneTimeout });
    const retried = await phone.page.evaluate(() => window.retried);
    await phone.close();
    expect(text === 'The Gym could not be downloaded.', `the page says "${text}"`);
    expect(goesOn, 'the game stopped while the problem was shown');
    expect(retried.sort().join() === 'gym,hub', `Retry called ${JSON.stringify(retried)}`);
    expect(loads.length === 0, 'Retry reloaded the page');
  });

  // Earlier builds kept the writable folder with emscripten's IDBFS: a returning player's settings
  // are in its layout, which the page reads as it is.
  await check('settings kept in the layout of earlier builds are read, and the browser is asked to keep them', async () => {
    const phone = await openPhone({ contextOptions: { serviceWorkers: 'block' } });
    await phone.page.addInitScript(() => {
      window.persistAsked = 0;
      const persist = navigator.storage.persist.bind(navigator.storage);
      navigator.storage.persist = () => {
        window.persistAsked += 1;
        return persist();
      };
    });
    // A settings file with the Stage unlocked, made by a page that keeps nothing.
    await phone.game.load(`${address}?fresh`);
    await phone.page.evaluate(() => window.kestrova.storeBool('video10Viewed', true));
    const settings = await phone.page.evaluate(() => Array.from(window.kestrova.readFile('settings.sqlite')));
    await phone.page.evaluate((bytes) => new Promise((done, failed) => {
      const request = indexedDB.open('/kestrova-data', 21);
      request.onupgradeneeded = () => {
        request.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', { unique: false });
      };
      request.onerror = () => failed(request.error);
      request.onsuccess = () => {
        const transaction = request.result.transaction(['FILE_DATA'], 'readwrite');
        transaction.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 0o100666, contents: new Uint8Array(bytes) },
          '/kestrova-data/settings.sqlite');
        transaction.oncomplete = () => {
          request.result.close();
          done();
        };
        transaction.onabort = () => failed(transaction.error);
      };
    }), settings);
    await phone.game.load(address);
    const [unlocked, asked, state] = await phone.page.evaluate(() =>
      [window.kestrova.storedValue('video10Viewed'), window.persistAsked, Module.kestrovaPage.settingsState()]);
    await phone.close();
    expect(unlocked === true, `video10Viewed is ${unlocked} after the reload`);
    expect(asked === 1, `the browser was asked ${asked} times to keep the storage`);
    expect(state !== 'failed', 'the page says the settings cannot be kept');
  });

  /// Counts the page's notices that settings cannot be kept.
  function countNotKeptNotices(text) {
    window.notKeptNotices = 0;
    document.addEventListener('DOMContentLoaded', () => {
      const notice = document.getElementById('notice');
      new MutationObserver(() => {
        if (notice.textContent === text) window.notKeptNotices += 1;
      }).observe(notice, { childList: true });
    });
  }

  const storageCases = [
    {
      name: 'IndexedDB is missing',
      initScript: () => {
        delete window.indexedDB;
        if (window.indexedDB) Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true });
      },
    },
    { name: 'IndexedDB is full', quotaBytes: tinyQuotaBytes },
  ];
  for (const storage of storageCases) {
    await check(`${storage.name}: the game plays, says once that settings cannot be kept, and never says kept`, async () => {
      const phone = await openPhone({ contextOptions: { serviceWorkers: 'block' } });
      await phone.page.addInitScript(countNotKeptNotices, notKeptText);
      if (storage.initScript) await phone.page.addInitScript(storage.initScript);
      const origin = new URL(address).origin;
      if (storage.quotaBytes) {
        await phone.touchSession.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: storage.quotaBytes });
      }
      await phone.page.goto(address);
      await phone.playToHub();
      // Every write fails again: at the Play press, and at the page's hiding.
      await phone.setHidden(true);
      await phone.setHidden(false);
      await phone.hubReady();
      const [state, saving, notices] = await phone.page.evaluate(() =>
        [Module.kestrovaPage.settingsState(), Module.kestrovaPage.isSaving(), window.notKeptNotices]);
      expect(state === 'failed' && saving, `the page says the settings are ${state}, saving ${saving}`);
      expect(notices === 1, `the notice was shown ${notices} times`);
      if (!storage.quotaBytes) {
        await phone.close();
        return;
      }
      // Room again: the next hiding keeps the settings, and a reload finds them.
      await phone.touchSession.send('Storage.overrideQuotaForOrigin', { origin });
      await phone.setHidden(true);
      await phone.page.waitForFunction(() => Module.kestrovaPage.settingsState() !== 'failed', null, { timeout: sceneTimeout });
      await phone.game.saved();
      await phone.setHidden(false);
      await phone.game.load(address);
      const firstLoad = await phone.game.stored('firstLoad');
      await phone.close();
      expect(firstLoad === false, `after the reload firstLoad is ${firstLoad}`);
    });
  }
}
