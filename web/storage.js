// Runs inside the game's script before the game: the writable folder (/kestrova-data) is kept in
// the browser's IndexedDB. It is read back before the game starts and written back after every
// write of the settings store, so that a reload keeps every setting. A write that fails is tried
// again at the next write and when the page is hidden; meanwhile the game plays on and the page
// says once that settings cannot be kept. Where IndexedDB is missing or cannot be read, the
// settings live for this visit only (and what an earlier visit kept is left untouched). With
// ?fresh in the address it is a new, empty folder in memory that nothing is kept of, as a first
// launch has (for exact recordings).
//
// The database has the layout of emscripten's IDBFS (database named after the folder, version 21,
// store "FILE_DATA" of {timestamp, mode, contents} by path, a "timestamp" index), which earlier
// builds wrote: their players' settings are read as they are. IDBFS itself is not used: it loses
// the errors of IndexedDB (an aborted write never calls back) and cannot say that a write failed.
//
// Module.kestrovaPage.settingsState() tells "kept" (IndexedDB holds what the game wrote), "saving"
// (a write is under way or due), "failed" (the last write, or the read, failed) or "memory" (?fresh:
// kept for this visit only, as asked); isSaving() is true unless the settings are kept.
Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
  const folder = '/kestrova-data';
  const storeName = 'FILE_DATA';
  const page = Module.kestrovaPage;
  FS.mkdir(folder);
  if (new URLSearchParams(location.search).has('fresh')) {
    page.keepWritableFolder = () => {};
    page.settingsState = () => 'memory';
    page.isSaving = () => false;
    return;
  }

  let database = null;
  // What IndexedDB holds, by path: a file's contents or null for a folder. Null until it is read.
  let kept = null;
  let state = 'saving';
  let writing = false;
  let writeAgain = false;
  let notKeptSaid = false;

  /// Said once a visit, in the console with its cause and on the page.
  function sayNotKept(problem) {
    if (notKeptSaid) return;
    notKeptSaid = true;
    console.warn(`the settings cannot be kept: ${problem}`);
    if (page.settingsNotKept) page.settingsNotKept();
  }

  function openDatabase(done) {
    if (database) return done(null, database);
    let request;
    try {
      request = indexedDB.open(folder, 21);
    } catch (problem) {
      return done(problem);
    }
    request.onupgradeneeded = () => {
      const store = request.result.objectStoreNames.contains(storeName)
        ? request.transaction.objectStore(storeName) : request.result.createObjectStore(storeName);
      if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
    };
    request.onsuccess = () => {
      database = request.result;
      // Another tab's newer layout, or the browser clearing the site: open again at the next write.
      database.onversionchange = () => {
        database.close();
        database = null;
      };
      database.onclose = () => { database = null; };
      done(null, database);
    };
    request.onerror = (event) => {
      event.preventDefault();
      done(request.error || 'IndexedDB could not be opened');
    };
  }

  /// Every entry of the database, by path; `done(problem, entries)`.
  function readEntries(done) {
    openDatabase((problem, opened) => {
      if (problem) return done(problem);
      const entries = new Map();
      let transaction;
      try {
        transaction = opened.transaction([storeName], 'readonly');
        const cursor = transaction.objectStore(storeName).openCursor();
        cursor.onsuccess = () => {
          if (!cursor.result) return;
          entries.set(cursor.result.key, cursor.result.value);
          cursor.result.continue();
        };
      } catch (thrown) {
        return done(thrown);
      }
      transaction.oncomplete = () => done(null, entries);
      transaction.onabort = () => done(transaction.error || 'the read was stopped');
    });
  }

  /// The entries into the folder, parents before children; what is not a folder or file of the
  /// folder is passed over.
  function restore(entries) {
    const restored = new Map();
    for (const path of [...entries.keys()].sort()) {
      const entry = entries.get(path);
      if (typeof path !== 'string' || !path.startsWith(`${folder}/`) || !entry || typeof entry.mode !== 'number') continue;
      if (FS.isDir(entry.mode)) {
        FS.mkdirTree(path, entry.mode);
        restored.set(path, null);
      } else if (FS.isFile(entry.mode) && entry.contents instanceof Uint8Array) {
        FS.writeFile(path, entry.contents);
        restored.set(path, entry.contents);
      } else {
        continue;
      }
      FS.chmod(path, entry.mode);
      const time = entry.timestamp instanceof Date ? entry.timestamp.getTime() : Date.now();
      FS.utime(path, time, time);
    }
    kept = restored;
  }

  /// The folder now, by path: {timestamp, mode, contents} as the database holds them.
  function folderNow() {
    const entries = new Map();
    const waiting = [folder];
    while (waiting.length) {
      const parent = waiting.pop();
      for (const name of FS.readdir(parent)) {
        if (name === '.' || name === '..') continue;
        const path = `${parent}/${name}`;
        const status = FS.stat(path);
        if (FS.isDir(status.mode)) {
          waiting.push(path);
          entries.set(path, { timestamp: status.mtime, mode: status.mode });
        } else if (FS.isFile(status.mode)) {
          entries.set(path, { timestamp: status.mtime, mode: status.mode, contents: FS.readFile(path) });
        }
      }
    }
    return entries;
  }

  function sameBytes(first, second) {
    if (!first || !second || first.length !== second.length) return first === second;
    for (let index = 0; index < first.length; ++index) if (first[index] !== second[index]) return false;
    return true;
  }

  /// Writes what changed in the folder since it was last kept; `done(problem)`. Contents are
  /// compared, not times: two writes in one millisecond leave the same time.
  function writeChanges(done) {
    const now = folderNow();
    // (No destructuring here: emscripten's minifier drops it from for-of loops.)
    const changed = [...now.keys()].filter((path) => !kept.has(path) || !sameBytes(kept.get(path), now.get(path).contents || null));
    const removed = [...kept.keys()].filter((path) => !now.has(path));
    if (changed.length === 0 && removed.length === 0) return done(null);
    openDatabase((problem, opened) => {
      if (problem) return done(problem);
      let transaction;
      try {
        transaction = opened.transaction([storeName], 'readwrite');
        const store = transaction.objectStore(storeName);
        for (const path of changed) store.put(now.get(path), path);
        for (const path of removed) store.delete(path);
      } catch (thrown) {
        if (transaction) transaction.abort();
        return done(thrown);
      }
      transaction.oncomplete = () => {
        for (const path of changed) kept.set(path, now.get(path).contents || null);
        for (const path of removed) kept.delete(path);
        done(null);
      };
      // A failed request aborts the whole write, so that nothing is kept half written.
      transaction.onabort = () => done(transaction.error || 'the write was stopped');
    });
  }

  function keep() {
    if (!kept) return;
    if (writing) {
      writeAgain = true;
      return;
    }
    writing = true;
    state = 'saving';
    writeChanges((problem) => {
      writing = false;
      if (writeAgain) {
        writeAgain = false;
        keep();
        return;
      }
      state = problem ? 'failed' : 'kept';
      if (problem) sayNotKept(problem);
    });
  }

  /// A failed write is tried again when the page is hidden: the player may not come back.
  function keepAgainIfFailed() {
    if (state === 'failed') keep();
  }

  function askToKeepStorage() {
    const storage = navigator.storage;
    if (!storage || typeof storage.persist !== 'function') return;
    const persisted = typeof storage.persisted === 'function' ? storage.persisted() : Promise.resolve(false);
    persisted.then((already) => already || storage.persist())
      .catch((problem) => console.warn(`the browser was not asked to keep the settings: ${problem}`));
  }

  page.keepWritableFolder = keep;
  page.settingsState = () => state;
  page.isSaving = () => state !== 'kept';
  document.addEventListener('visibilitychange', () => { if (document.hidden) keepAgainIfFailed(); });
  window.addEventListener('pagehide', keepAgainIfFailed);

  if (typeof indexedDB === 'undefined' || !indexedDB) {
    state = 'failed';
    sayNotKept('this browser has no IndexedDB');
    return;
  }
  addRunDependency('kestrova-data');
  readEntries((problem, entries) => {
    try {
      if (problem) throw problem;
      restore(entries);
      state = 'kept';
      askToKeepStorage();
    } catch (unread) {
      // Nothing is written over what may be kept there: the game plays with settings for this visit.
      state = 'failed';
      sayNotKept(`the saved settings could not be read: ${unread}`);
    }
    removeRunDependency('kestrova-data');
  });
});
