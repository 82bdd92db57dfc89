// The page around the game: checks what the browser can do, shows the loading bar, starts the
// game's script, and connects the game with the host (window.KestrovaHost, host.js), the
// browser's back gesture, the page's visibility and the service worker. window.kestrova is the
// game's side for the host and for tests.
'use strict';

/// The address of one of the build's files: the build names them by their contents
/// (index.html's window.kestrovaFiles), so that a page only ever loads its own build's files.
/// Global: the data packs' loader (packs.js) asks it too.
function fileAddress(name) {
  return (window.kestrovaFiles || {})[name] || name;
}

(() => {
  const loading = document.getElementById('loading');
  const loadingText = document.getElementById('loading-text');
  const loadingFill = document.getElementById('loading-fill');
  const canvas = document.getElementById('canvas');

  function showProblem(text) {
    loading.hidden = true;
    const problem = document.getElementById('problem');
    problem.textContent = text;
    problem.hidden = false;
  }

  /// How long the page's own notices stay (the host's photo notice has its own time).
  const pageNoticeSeconds = 6;

  function showNotice(text) {
    window.KestrovaHost.showNotice(text, pageNoticeSeconds);
  }

  /// The seed of a recorded session: ?seed=N when it is a whole number 0 to 4294967295, else one
  /// chosen at random (written into the recording).
  function seedOf(text) {
    if (text !== null && /^\d{1,10}$/.test(text) && Number(text) <= 0xffffffff) return Number(text);
    if (text !== null) console.warn(`the seed ${text} is not a whole number 0 to 4294967295: one is chosen`);
    return crypto.getRandomValues(new Uint32Array(1))[0];
  }

  /// Offers the recording so far as a download.
  function saveRecording() {
    const text = game.recording();
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
    link.download = 'kestrova-recording.script';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 60_000);
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    showProblem('Kestrova needs a browser with WebAssembly. Please open this page in a current ' +
      'Chrome, Firefox, Safari or Edge.');
    return;
  }
  const probe = document.createElement('canvas');
  const webGl = !!(probe.getContext('webgl') || probe.getContext('experimental-webgl'));

  const host = window.KestrovaHost;

  // The canvas's box on the page: centred, between 4:3 and 16:9 of the game's area below the
  // banner's strip, so that exact fit of the 3:2 game never stretches a round thing by more than
  // a fifth, and leaving bars at least `sideBarWidth` wide either side for the page's buttons and
  // notices. In whole CSS pixels, so that the backing store has exactly devicePixelRatio pixels
  // to each of them.
  const sideBarWidth = 64;
  function canvasBox(width, height, banner) {
    const gameHeight = Math.max(1, height - banner);
    const boxWidth = Math.max(1, Math.min(width - 2 * sideBarWidth, Math.floor((gameHeight * 16) / 9)));
    const boxHeight = Math.max(1, Math.min(height, Math.floor((boxWidth * 3) / 4) + banner));
    return { left: Math.floor((width - boxWidth) / 2), top: Math.floor((height - boxHeight) / 2), width: boxWidth, height: boxHeight };
  }
  function layOutCanvas() {
    const banner = host.bannerSpace ? host.bannerSpace(window.innerWidth, window.innerHeight) : 0;
    const box = canvasBox(window.innerWidth, window.innerHeight, banner);
    const style = document.documentElement.style;
    for (const side of ['left', 'top', 'width', 'height']) style.setProperty(`--canvas-${side}`, `${box[side]}px`);
  }
  // Registered before the game's own listener, which reads the canvas's new size.
  window.addEventListener('resize', layOutCanvas);
  layOutCanvas();
  const address = new URLSearchParams(location.search);
  const recordingSeed = address.has('record') ? seedOf(address.get('seed')) : -1;
  const requests = new Map();
  let nextRequestId = 1;
  let started = false;

  // A download that has failed or stopped is said on the page, with a Retry button. Problems wait
  // together: one message (the latest), and Retry calls every waiting retry. The game, when it
  // runs, goes on meanwhile.
  const downloadProblems = new Map();
  const downloadProblem = document.getElementById('download-problem');
  document.getElementById('download-retry').addEventListener('click', retryDownloads);

  /// Says that a download failed; `retry` is called when the player presses Retry (once: a retry
  /// that fails again calls this again).
  function showDownloadProblem(text, retry) {
    downloadProblems.delete(retry);
    downloadProblems.set(retry, text);
    showDownloadProblems();
  }

  /// Takes back a problem that went away by itself (a stalled download going on).
  function withdrawDownloadProblem(retry) {
    if (downloadProblems.delete(retry)) showDownloadProblems();
  }

  function showDownloadProblems() {
    const texts = [...downloadProblems.values()];
    downloadProblem.hidden = texts.length === 0;
    if (texts.length === 0) return;
    document.getElementById('download-problem-text').textContent = texts[texts.length - 1];
    // Before the game runs the message is the whole page; later it leaves the game in view.
    downloadProblem.classList.toggle('before-start', !started);
  }

  function retryDownloads() {
    const retries = [...downloadProblems.entries()];
    downloadProblems.clear();
    showDownloadProblems();
    for (const [retry, text] of retries) {
      try {
        retry();
      } catch (problem) {
        console.warn(`the download could not be tried again: ${problem}`);
        showDownloadProblem(text, retry);
      }
    }
  }

  // The first downloads (script, WebAssembly, data pack): nothing is lost before the game starts,
  // so a reload is their retry. They have stalled when nothing has come for `stallMilliseconds`
  // (?stall=SECONDS shortens it for tests).
  const stallMilliseconds = stallLimitOf(address.get('stall'));
  const reloadAfterFailure = () => location.reload();
  const reloadAfterStall = () => location.reload();
  let stallTimer = null;
  let firstDownloadFailed = false;

  function stallLimitOf(text) {
    const seconds = Number(text);
    if (text !== null && !(seconds > 0)) console.warn(`the stall limit ${text} is not a number of seconds above 0`);
    return text !== null && seconds > 0 ? seconds * 1000 : 15_000;
  }

  /// Something of the first downloads came or moved on: the stall count starts again.
  function downloadAlive() {
    if (started || firstDownloadFailed) return;
    clearTimeout(stallTimer);
    stallTimer = setTimeout(() => showDownloadProblem('The download has stopped. Check the connection, then ' +
      'press Retry.', reloadAfterStall), stallMilliseconds);
    withdrawDownloadProblem(reloadAfterStall);
  }

  /// A first visit without a connection cannot start: nothing is kept yet to play from.
  function needsConnection() {
    return navigator.onLine === false && !(navigator.serviceWorker && navigator.serviceWorker.controller);
  }

  function failFirstDownload(reason) {
    if (started || firstDownloadFailed) return;
    firstDownloadFailed = true;
    clearTimeout(stallTimer);
    withdrawDownloadProblem(reloadAfterStall);
    console.warn(`the game could not be downloaded: ${reason}`);
    loading.hidden = true;
    showDownloadProblem(needsConnection()
      ? 'Kestrova needs an internet connection once, to download the game; after that it plays offline ' +
        'too. Connect, then press Retry.'
      : 'Kestrova could not be downloaded. Check the connection, then press Retry.', reloadAfterFailure);
  }

  function endFirstDownloads() {
    clearTimeout(stallTimer);
    withdrawDownloadProblem(reloadAfterStall);
  }

  /// Fetches and compiles the game's WebAssembly for its script (Module.instantiateWasm), as the
  /// script would, so that its bytes count for the stall watch and a failure is said on the page.
  function instantiateGame(imports, receiveInstance) {
    const file = Module.locateFile ? Module.locateFile('kestrova.wasm', '') : 'kestrova.wasm';
    takeGameDownload(file)
      .then((response) => {
        if (!response.ok) throw new Error(`${file} answered ${response.status}`);
        return compileGame(countedResponse(response), imports);
      })
      .then((result) => receiveInstance(result.instance, result.module),
        (problem) => failFirstDownload(`${file}: ${problem}`));
    return {};
  }

  // The WebAssembly is asked for together with the game's script, not after it has run: on a
  // phone's network that saves the script's download and a round trip before the largest file.
  let earlyGameDownload = null;
  function startGameDownload() {
    const file = fileAddress('kestrova.wasm');
    earlyGameDownload = { file, response: fetch(file, { credentials: 'same-origin' }) };
    // Its failure is handled once the script asks for it.
    earlyGameDownload.response.catch(() => {});
  }
  function takeGameDownload(file) {
    const early = earlyGameDownload;
    earlyGameDownload = null;
    if (early && early.file === file) return early.response;
    return fetch(file, { credentials: 'same-origin' });
  }

  /// The response with each arriving piece of its body counted as progress.
  function countedResponse(response) {
    if (!response.body || typeof TransformStream !== 'function') return response;
    const counter = new TransformStream({
      transform(piece, controller) {
        downloadAlive();
        controller.enqueue(piece);
      },
    });
    return new Response(response.body.pipeThrough(counter), { headers: { 'Content-Type': 'application/wasm' } });
  }

  function compileGame(response, imports) {
    if (typeof WebAssembly.instantiateStreaming === 'function') return WebAssembly.instantiateStreaming(response, imports);
    return response.arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports));
  }

  // Settings that cannot be kept are said once, when the game is in view.
  let settingsNotKeptToSay = false;
  function sayIfSettingsNotKept() {
    if (!started || !settingsNotKeptToSay) return;
    settingsNotKeptToSay = false;
    showNotice('Settings cannot be kept in this browser');
  }

  // The game's side, for the host and tests.
  const game = {
    deliver: (text) => Module.ccall('kestrova_deliver', null, ['string'], [text]),
    storeBool: (key, value) => Module.ccall('kestrova_store_bool', null, ['string', 'number'], [key, value ? 1 : 0]),
    storedValue: (key) => JSON.parse(Module.ccall('kestrova_stored_value', 'string', ['string'], [key])),
    node: (name) => JSON.parse(Module.ccall('kestrova_node', 'string', ['string'], [name])),
    scene: () => Module.ccall('kestrova_scene', 'string', [], []),
    frames: () => Module.ccall('kestrova_frames', 'number', [], []),
    /// Makes a screen class the running scene (the address's ?start=CLASS does it at launch).
    startScreen: (className) => Module.ccall('kestrova_start_screen', 'number', ['string'], [className]) === 1,
    back: () => { if (!host.back || !host.back()) Module.ccall('kestrova_back', null, [], []); },
    cancelTouches: () => Module.ccall('kestrova_cancel_touches', null, [], []),
    readFile: (name) => {
      try { return Module.FS.readFile(`/kestrova-data/${name}`); } catch (missing) { return null; }
    },
    /// Sends a request through the game's web client: resolves to {status, body}, status 0 for no reply.
    request: (url, connectTimeoutSeconds = 4) => new Promise((resolve) => {
      const id = nextRequestId++;
      requests.set(id, resolve);
      Module.ccall('kestrova_request', null, ['number', 'string', 'number'], [id, url, connectTimeoutSeconds]);
    }),
    /// Design points (origin bottom-left) to page coordinates, as the canvas shows them (exact fit).
    pagePoint: (x, y) => {
      const box = canvas.getBoundingClientRect();
      return { x: box.left + (x / 960) * box.width, y: box.top + (1 - y / 640) * box.height };
    },
    /// The session recorded since the launch (?record) as a script for kestrova-sim; null when
    /// the page does not record.
    recording: () => (recordingSeed < 0 ? null : Module.ccall('kestrova_recording', 'string', [], [])),
    /// The recorded session's scene changes, sounds and timelines as the simulator's trace lines;
    /// null when the page does not record.
    recordedTrace: () => (recordingSeed < 0 ? null : Module.ccall('kestrova_recorded_trace', 'string', [], [])),
    started: () => started,
    webGl,
  };
  window.kestrova = game;

  window.Module = {
    canvas,
    // The first data pack into the file system before the game starts (packs.js).
    preRun: [() => KestrovaPacks.mountFirst(Module, address.get('start') || '')],
    kestrovaPacks: KestrovaPacks.game,
    // The game's script asks here for its WebAssembly and its data packs.
    locateFile: (path) => fileAddress(path),
    print: (line) => console.log(line),
    // The bridge's parse errors start with "error"; SDL's and the runtime's remarks are warnings.
    printErr: (line) => (/^error/.test(line) ? console.error(line) : console.warn(line)),
    setStatus: (text) => {
      downloadAlive();
      const progress = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (progress) loadingFill.style.width = `${(100 * Number(progress[1])) / Number(progress[2])}%`;
      if (text) loadingText.textContent = /Downloading/.test(text) ? 'Loading Kestrova…' : 'Starting…';
    },
    monitorRunDependencies: () => downloadAlive(),
    instantiateWasm: instantiateGame,
    kestrovaPage: {
      width: () => canvas.clientWidth,
      height: () => canvas.clientHeight,
      recordingSeed: () => recordingSeed,
      startScreen: () => address.get('start') || '',
      sendToHost: (text) => host.receive(text),
      started: () => {
        started = true;
        endFirstDownloads();
        loading.hidden = true;
        canvas.focus();
        host.attach(game);
        if (recordingSeed >= 0) document.getElementById('recording-save').hidden = false;
        if (!webGl) showNotice('WebGL is missing in this browser: the game is drawn without it, more slowly.');
        followVisibility();
        sayIfSettingsNotKept();
        KestrovaPacks.gameStarted();
      },
      showDownloadProblem,
      failFirstDownload,
      stallMilliseconds,
      settingsNotKept: () => {
        settingsNotKeptToSay = true;
        sayIfSettingsNotKept();
      },
      /// The bars beside the canvas take the colours down the game's edges: red, green and blue
      /// of each band from the top, the left edge's bands, then the right edge's.
      edgeColours: (values) => {
        const bandCount = values.length / 6;
        const edge = (first) => {
          const stops = [];
          for (let band = 0; band < bandCount; band += 1) {
            const at = first + band * 3;
            // The sampled bands start a tenth of the way down, below the banner's strip.
            stops.push(`rgb(${values[at]},${values[at + 1]},${values[at + 2]}) ${(10 + (90 * (band + 0.5)) / bandCount).toFixed(1)}%`);
          }
          return `linear-gradient(to bottom, ${stops.join(', ')})`;
        };
        const style = document.documentElement.style;
        style.setProperty('--left-edge', edge(0));
        style.setProperty('--right-edge', edge(bandCount * 3));
      },
      failed: (text) => showProblem(`Kestrova could not start: ${text}`),
      ended: () => showGoodbye(),
      answerRequest: (id, status, body) => {
        const resolve = requests.get(id);
        requests.delete(id);
        if (resolve) resolve({ status, body });
      },
    },
    // After a failed download, already said with its Retry, an abort has nothing to add.
    onAbort: (reason) => { if (!firstDownloadFailed) showProblem(`Kestrova stopped: ${reason}`); },
  };

  document.getElementById('recording-save').addEventListener('click', saveRecording);

  // The game has ended (the exit dialog's yes) in silence: a goodbye in its place, and Play again
  // launches it afresh on the same page, as a new visit would.
  const goodbye = document.getElementById('goodbye');
  function showGoodbye() {
    goodbye.hidden = false;
    document.getElementById('play-again').focus();
  }
  function playAgain() {
    if (goodbye.hidden) return;
    goodbye.hidden = true;
    // A launch that fails shows its problem instead.
    if (!Module.ccall('kestrova_play_again', 'number', [], [])) return;
    canvas.focus();
    host.attach(game);
    followVisibility();
  }
  document.getElementById('play-again').addEventListener('click', playAgain);

  // Browsers let sound start only inside a person's input: the end of a tap, a click, a key
  // (touchstart does not count). SDL keeps its audio context on the Module and makes a new one
  // whenever the sound opens again, so each such input resumes the context there is now, for as
  // long as it does not run.
  function resumeSound() {
    const context = Module.SDL2 && Module.SDL2.audioContext;
    if (!context || context.state === 'running' || context.state === 'closed') return;
    context.resume().catch((problem) => console.warn(`the sound could not start: ${problem}`));
  }
  for (const type of ['touchend', 'pointerup', 'click', 'keydown']) window.addEventListener(type, resumeSound, true);
  // SDL's own resume has no handler: when the game ends while it is pending, the closed context
  // rejects it. Nothing is lost then; it is not reported as a fault of the page.
  window.addEventListener('unhandledrejection', (event) => {
    const reason = event.reason;
    if (reason && reason.name === 'InvalidStateError' && /AudioContext closed/.test(reason.message)) event.preventDefault();
  });

  // The browser's back gesture is the game's back key: one entry of history is kept for it.
  history.pushState({ kestrova: true }, '');
  window.addEventListener('popstate', () => {
    history.pushState({ kestrova: true }, '');
    if (started) game.back();
  });
  // Escape while a card is up closes the card; the game does not see it.
  window.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && host.cardOpen && host.cardOpen()) {
      host.back();
      event.stopImmediatePropagation();
      event.preventDefault();
    }
  }, true);
  window.addEventListener('keyup', (event) => {
    if (event.key === 'Escape' && host.cardOpen && host.cardOpen()) event.stopImmediatePropagation();
  }, true);
  // The game is drawn for a landscape screen and stretched to fill the window: on a window taller
  // than wide it would be drawn out of shape, so the page asks for the screen to be turned and the
  // game waits meanwhile, as it does while the page is hidden.
  const turn = document.getElementById('turn');
  const finePointer = window.matchMedia('(pointer: fine)');
  function showTurnRequest() {
    const portrait = window.innerHeight > window.innerWidth;
    if (portrait && turn.hidden) {
      document.getElementById('turn-text').textContent = finePointer.matches
        ? 'Make the window wider than it is tall to play' : 'Turn your phone sideways to play';
    }
    turn.hidden = !portrait;
    return portrait;
  }
  function followVisibility() {
    const waiting = showTurnRequest();
    if (started) Module.ccall('kestrova_set_hidden', null, ['number'], [document.hidden || waiting ? 1 : 0]);
  }
  document.addEventListener('visibilitychange', followVisibility);
  window.addEventListener('resize', followVisibility);
  showTurnRequest();

  // The worker's install fetches every file of the build: only once the page has all of them, so
  // that a first visit's downloads do not share the connection with it (the browser's cache then
  // hands it the files named by their contents).
  if ('serviceWorker' in navigator && window.isSecureContext) {
    KestrovaPacks.whenAllArrived().then(() => navigator.serviceWorker.register('service-worker.js')).catch((problem) =>
      console.warn(`the game is not kept for offline play: ${problem}`));
  }

  KestrovaPacks.begin();
  startGameDownload();
  const script = document.createElement('script');
  script.src = fileAddress('kestrova.js');
  script.onerror = () => failFirstDownload(script.src);
  script.onload = downloadAlive;
  document.body.appendChild(script);
  downloadAlive();
})();
