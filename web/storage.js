// Runs inside the game's script before the game: the writable folder lives in the browser's
// IndexedDB. It is read back before the game starts and written back after every write of the
// settings store, so that a reload keeps every setting. With ?fresh in the address it is a new,
// empty folder in memory that nothing is kept of, as a first launch has (for exact recordings).
Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
  const folder = '/kestrova-data';
  FS.mkdir(folder);
  if (new URLSearchParams(location.search).has('fresh')) {
    Module.kestrovaPage.keepWritableFolder = () => {};
    Module.kestrovaPage.isSaving = () => false;
    return;
  }
  FS.mount(IDBFS, {}, folder);
  addRunDependency('kestrova-data');
  FS.syncfs(true, (problem) => {
    if (problem) console.warn(`the saved settings could not be read: ${problem}`);
    removeRunDependency('kestrova-data');
  });
  let writing = false;
  let writeAgain = false;
  const keep = () => {
    if (writing) {
      writeAgain = true;
      return;
    }
    writing = true;
    FS.syncfs(false, (problem) => {
      writing = false;
      if (problem) console.warn(`the settings could not be saved: ${problem}`);
      if (writeAgain) {
        writeAgain = false;
        keep();
      }
    });
  };
  Module.kestrovaPage.keepWritableFolder = keep;
  Module.kestrovaPage.isSaving = () => writing || writeAgain;
});
