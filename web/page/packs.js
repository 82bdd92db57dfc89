// The game's data packs (made by tools/make_web_packs.py): the first one, with what the start
// scene, the splash and the main menu need, before the game starts; the later ones, one or more
// per screen, one after the other while the splash plays and after. Each pack's files are written
// into the game's file system under /assets/. A screen whose packs have not arrived when the game
// asks for it waits behind the wait screen, its packs fetched first; a pack that fails while the
// game waits for it says so (page.js's download problems), and Retry fetches it again.
//
// A pack is the length of its index (4 bytes, little-endian), the index (JSON: each file's path,
// offset and length; the first pack's index also lists the later packs and their screens), then
// the files' bytes.
'use strict';

window.KestrovaPacks = (() => {
  const firstFile = 'kestrova.data';
  const folder = '/assets/';
  /// The later packs by file name: {name, file, bytes, screens, state, received, fetching}, state
  /// being 'waiting', 'fetching', 'arrived' or 'failed'.
  const later = new Map();
  let module = null;
  let firstDownload = null;
  let waitingFor = null;
  let startedLaterAt = null;
  let reportAllArrived = null;
  let waitEnded = Promise.resolve();
  let reportWaitEnded = () => {};
  const allArrived = new Promise((resolve) => { reportAllArrived = resolve; });
  /// Bytes of each pack as the page received them, for checks and figures.
  const received = {};

  /// Fetches a pack whole, telling `progress` the bytes received so far.
  async function download(file, progress) {
    const response = await fetch(fileAddress(file));
    if (!response.ok) throw new Error(`${file}: HTTP ${response.status}`);
    if (!response.body) return new Uint8Array(await response.arrayBuffer());
    const reader = response.body.getReader();
    const chunks = [];
    let length = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      length += value.length;
      progress(length);
    }
    const whole = new Uint8Array(length);
    let at = 0;
    for (const chunk of chunks) {
      whole.set(chunk, at);
      at += chunk.length;
    }
    received[file] = length;
    return whole;
  }

  /// The index and the files' bytes of a pack; throws for a pack that is not whole.
  function open(file, bytes) {
    const broken = new Error(`${file} is not a whole data pack`);
    if (bytes.length < 4) throw broken;
    const indexLength = new DataView(bytes.buffer, bytes.byteOffset, 4).getUint32(0, true);
    if (4 + indexLength > bytes.length) throw broken;
    let index;
    try {
      index = JSON.parse(new TextDecoder().decode(bytes.subarray(4, 4 + indexLength)));
    } catch (problem) {
      throw broken;
    }
    const data = bytes.subarray(4 + indexLength);
    if (!Array.isArray(index.files)) throw broken;
    for (const entry of index.files) {
      const safe = typeof entry.path === 'string' && !entry.path.split('/').some((part) => part === '' || part === '.' || part === '..');
      if (!safe || !(entry.offset >= 0) || !(entry.bytes >= 0) || entry.offset + entry.bytes > data.length) throw broken;
    }
    return { index, data };
  }

  function writeFiles({ index, data }) {
    for (const entry of index.files) {
      const slash = entry.path.lastIndexOf('/');
      if (slash > 0) module.FS_createPath('/', folder.slice(1) + entry.path.slice(0, slash), true, true);
      module.FS.writeFile(folder + entry.path, data.subarray(entry.offset, entry.offset + entry.bytes), { canOwn: true });
    }
  }

  function packsOf(screen) {
    return [...later.values()].filter((pack) => pack.screens.includes(screen));
  }

  // The first pack's length, written in by the build (scripts/web.sh).
  const firstBytes = Number('@FIRST_PACK_BYTES@') || 0;

  /// The page's side (page.js): its loading bar and stall watch, its download problems.
  const page = () => window.Module.kestrovaPage;

  function showLoadingProgress(bytes) {
    // Without the length written in, the bar fills towards its end.
    const fraction = firstBytes ? Math.min(bytes / firstBytes, 1) : 1 - Math.exp(-bytes / 600000);
    window.Module.setStatus(`Downloading data... (${Math.round(1000 * fraction)}/1000)`);
  }

  function showWait() {
    const wait = document.getElementById('pack-wait');
    if (!waitingFor) {
      wait.hidden = true;
      return;
    }
    const packs = packsOf(waitingFor);
    const total = packs.reduce((sum, pack) => sum + pack.bytes, 0);
    const done = packs.reduce((sum, pack) => sum + (pack.state === 'arrived' ? pack.bytes : Math.min(pack.received, pack.bytes)), 0);
    document.getElementById('pack-wait-fill').style.width = `${total ? Math.round((100 * done) / total) : 100}%`;
    wait.hidden = false;
  }

  function fetchLater(pack) {
    if (pack.state === 'arrived') return Promise.resolve();
    if (pack.state === 'fetching') return pack.fetching;
    pack.state = 'fetching';
    pack.received = 0;
    pack.fetching = download(pack.file, (bytes) => {
      pack.received = bytes;
      if (waitingFor && pack.screens.includes(waitingFor)) showWait();
    }).then((bytes) => writeFiles(open(pack.file, bytes))).then(() => {
      pack.state = 'arrived';
      if ([...later.values()].every((each) => each.state === 'arrived')) reportAllArrived();
      if (waitingFor) module._kestrova_packs_arrived();
    }, (problem) => {
      pack.state = 'failed';
      console.warn(`a data pack could not be loaded: ${problem.message || problem}`);
      if (waitingFor && pack.screens.includes(waitingFor)) {
        page().showDownloadProblem('The next part of Kestrova could not be downloaded. Check the connection, then ' +
          'press Retry.', () => packsOf(waitingFor).forEach(fetchLater));
      }
    });
    return pack.fetching;
  }

  return {
    /// Starts the first pack's download at once, before the game's script has come.
    begin() {
      firstDownload = download(firstFile, showLoadingProgress);
      firstDownload.catch(() => {});
    },

    /// Holds the game's start until the first pack (and, for ?start=CLASS, that screen's packs)
    /// is in the file system. Runs before the game, with the game's module.
    mountFirst(gameModule, startScreen) {
      module = gameModule;
      module.addRunDependency('kestrova-packs');
      const mount = () => firstDownload
        .then((bytes) => {
          if (!later.size) {
            const first = open(firstFile, bytes);
            writeFiles(first);
            for (const pack of first.index.packs || []) {
              later.set(pack.file, { ...pack, state: 'waiting', received: 0, fetching: null });
            }
          }
          return Promise.all(packsOf(startScreen).map(fetchLater));
        })
        .then(() => {
          if (packsOf(startScreen).some((pack) => pack.state !== 'arrived')) throw new Error('a pack of the start screen failed');
          module.removeRunDependency('kestrova-packs');
        })
        // Nothing is lost before the game starts: the page's Retry loads it again.
        .catch((problem) => page().failFirstDownload(`${firstFile}: ${problem.message || problem}`));
      mount();
    },

    /// The game runs: once the splash (or the screen the address starts on) has been drawn, so
    /// that the first screen has the connection to itself, the later packs come one after the
    /// other, in the order a player meets them.
    gameStarted() {
      const fetchAll = async () => {
        startedLaterAt = performance.now();
        // A pack that fails comes when its screen asks for it. While the game waits for a screen,
        // its packs have the connection to themselves.
        for (const pack of later.values()) {
          while (waitingFor && !pack.screens.includes(waitingFor)) await waitEnded;
          await fetchLater(pack);
        }
      };
      const afterStartScene = () => {
        if (window.kestrova.scene() === 'Policy') {
          requestAnimationFrame(afterStartScene);
          return;
        }
        // The frame that changed the scene has drawn it by the next one.
        requestAnimationFrame(() => requestAnimationFrame(fetchAll));
      };
      afterStartScene();
    },

    /// The game's side (Module.kestrovaPacks): whether a screen's packs are all there, the wait
    /// for them and its end.
    game: {
      screenReady: (screen) => packsOf(screen).every((pack) => pack.state === 'arrived'),
      waitFor(screen) {
        if (!waitingFor) waitEnded = new Promise((resolve) => { reportWaitEnded = resolve; });
        waitingFor = screen;
        showWait();
        for (const pack of packsOf(screen)) fetchLater(pack);
      },
      endWait() {
        waitingFor = null;
        reportWaitEnded();
        showWait();
      },
    },

    /// Resolves once every later pack has arrived (for work that should not share the connection before).
    whenAllArrived: () => allArrived,

    /// What has arrived, for tests and figures: each pack's state and the bytes received.
    report: () => ({
      received: { ...received },
      startedLaterAt,
      packs: Object.fromEntries([...later.values()].map((pack) => [pack.file, pack.state])),
      waitingFor,
    }),
  };
})();
