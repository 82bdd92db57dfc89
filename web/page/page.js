// The page around the game: checks what the browser can do, shows the loading bar, starts the
// game's script, and connects the game with the host (window.KestrovaHost, host.js), the
// browser's back gesture, the page's visibility and the service worker. window.kestrova is the
// game's side for the host and for tests.
'use strict';

/// The address of a shipped file: its build's name for it where the page lists one.
function fileAddress(name) {
  return (window.kestrovaFiles || {})[name] || name;
}

/// Shows that a download failed, with a Retry button that calls `retry` and hides the message.
function showDownloadProblem(text, retry) {
  const problem = document.getElementById('problem');
  problem.textContent = `${text} `;
  const button = document.createElement('button');
  button.type = 'button';
  button.textContent = 'Retry';
  button.addEventListener('click', () => {
    problem.hidden = true;
    retry();
  });
  problem.appendChild(button);
  problem.hidden = false;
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

  function showNotice(text) {
    const notice = document.getElementById('notice');
    notice.textContent = text;
    notice.hidden = false;
    setTimeout(() => { notice.hidden = true; }, 6000);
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
  const address = new URLSearchParams(location.search);
  const recordingSeed = address.has('record') ? seedOf(address.get('seed')) : -1;
  const requests = new Map();
  let nextRequestId = 1;
  let started = false;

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
    print: (line) => console.log(line),
    // The bridge's parse errors start with "error"; SDL's and the runtime's remarks are warnings.
    printErr: (line) => (/^error/.test(line) ? console.error(line) : console.warn(line)),
    setStatus: (text) => {
      const progress = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (progress) loadingFill.style.width = `${(100 * Number(progress[1])) / Number(progress[2])}%`;
      if (text) loadingText.textContent = /Downloading/.test(text) ? 'Loading Kestrova…' : 'Starting…';
    },
    kestrovaPage: {
      width: () => window.innerWidth,
      height: () => window.innerHeight,
      recordingSeed: () => recordingSeed,
      startScreen: () => address.get('start') || '',
      sendToHost: (text) => host.receive(text),
      started: () => {
        started = true;
        loading.hidden = true;
        canvas.focus();
        host.attach(game);
        if (recordingSeed >= 0) document.getElementById('recording-save').hidden = false;
        if (!webGl) showNotice('WebGL is missing in this browser: the game is drawn without it, more slowly.');
        followVisibility();
        KestrovaPacks.gameStarted();
      },
      failed: (text) => showProblem(`Kestrova could not start: ${text}`),
      answerRequest: (id, status, body) => {
        const resolve = requests.get(id);
        requests.delete(id);
        if (resolve) resolve({ status, body });
      },
    },
    onAbort: (reason) => showProblem(`Kestrova stopped: ${reason}`),
  };

  document.getElementById('recording-save').addEventListener('click', saveRecording);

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

  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('service-worker.js').catch((problem) =>
      console.warn(`the game is not kept for offline play: ${problem}`));
  }

  KestrovaPacks.begin();
  const script = document.createElement('script');
  script.src = 'kestrova.js';
  script.onerror = () => showProblem('Kestrova could not be loaded. Check the connection and reload the page.');
  document.body.appendChild(script);
})();
