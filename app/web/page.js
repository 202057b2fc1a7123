// The page around the game (built into quillmoor.js ahead of the program): the canvas
// letter-boxed to the page in portrait, the saved-data folder kept in the browser's
// IndexedDB, the configuration fetched from config.toml beside the page, and the log on the
// console. Runs before the program starts; the program starts once the saved data and the
// configuration are there, and only in one tab of the browser at a time (two would each
// overwrite the other's progress, as two games on one data folder would on the desktop).

(function () {
  var canvas = document.getElementById('game');
  var status = document.getElementById('status');
  // The UI space is 720 x 1280; the canvas never has more pixels than that (drawing is done
  // in software), and fewer on a smaller screen.
  var kWidth = 720, kHeight = 1280;

  function layout() {
    var vw = window.innerWidth, vh = window.innerHeight;
    var cssWidth = Math.min(vw, vh * kWidth / kHeight);
    var cssHeight = cssWidth * kHeight / kWidth;
    var density = Math.min(window.devicePixelRatio || 1, kHeight / cssHeight);
    canvas.style.width = cssWidth + 'px';
    canvas.style.height = cssHeight + 'px';
    canvas.style.left = Math.floor((vw - cssWidth) / 2) + 'px';
    canvas.style.top = Math.floor((vh - cssHeight) / 2) + 'px';
    var w = Math.max(1, Math.round(cssWidth * density));
    var h = Math.max(1, Math.round(cssHeight * density));
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
  }
  layout();
  window.addEventListener('resize', layout);
  window.addEventListener('orientationchange', layout);
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  function show(text) {
    if (!status) return;
    status.textContent = text;
    status.style.display = text ? 'flex' : 'none';
  }
  var lastError = '';

  Module['canvas'] = canvas;
  Module['arguments'] = Module['arguments'] || [];
  Module['print'] = function (text) { console.log(text); };
  Module['printErr'] = function (text) {
    if (/^\[error\]|^quillmoor:/.test(text)) {
      lastError = text;
      console.error(text);
      // Before the first frame an error means the game does not start: say so on the page.
      if (!drawn) show('The game could not start.\n' + text.replace(/^\[error\] |^quillmoor: /, ''));
    } else if (/^\[warn\]/.test(text)) {
      console.warn(text);
    } else {
      console.log(text);
    }
  };
  var drawn = false;
  Module['quillmoorFirstFrame'] = function () {
    drawn = true;
    show('');
  };
  Module['onExit'] = function (code) {
    if (code !== 0) show('The game stopped.\n' + lastError);
  };
  Module['onAbort'] = function (what) { show('The game stopped.\n' + (lastError || what)); };
  // The loader's progress ("Downloading data... (n/m)") until the first frame.
  Module['setStatus'] = function (text) {
    if (!drawn && text && !/^Running/.test(text)) show(text);
  };

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    // One tab at a time: the lock is held for the life of the page. A reload waits a moment
    // for the page it replaces to let go.
    if (navigator.locks && navigator.locks.request) {
      addRunDependency('quillmoor-one-tab');
      var refuse = function () {
        console.warn('Quillmoor is already open in another tab or window of this browser');
        show('Quillmoor is already open in another tab or window of this browser.\n' +
             'Close it, then reload this page.');
      };
      var waiting = (typeof AbortSignal !== 'undefined' && AbortSignal.timeout)
                      ? {signal: AbortSignal.timeout(3000)} : {ifAvailable: true};
      navigator.locks.request('quillmoor-saved-data', waiting, function (lock) {
        if (!lock) {
          refuse();
          return null;  // the game does not start here
        }
        removeRunDependency('quillmoor-one-tab');
        return new Promise(function () {});
      }).catch(refuse);
    }

    // The saved data: a folder in memory, filled from IndexedDB before the game starts; the
    // game copies it back after each write (engine/backend/web/SavedDataSync).
    var root = '/save';
    FS.mkdir(root);
    FS.mount(IDBFS, {}, root);
    Module['quillmoorSaveFolder'] = root + '/quillmoor';
    ENV['XDG_DATA_HOME'] = root;
    addRunDependency('quillmoor-saved-data');
    FS.syncfs(true, function (error) {
      if (error) console.warn('Saved data: the browser storage could not be read (' + error + '): the game starts afresh');
      // What the storage holds: the folder as just read from it (a copy that finds a file gone
      // deletes it there too).
      if (!error) {
        IDBFS.getLocalSet(FS.lookupPath(root).node.mount, function (failed, set) {
          if (!failed) Module['quillmoorStoredPaths'] = set.entries;
        });
      }
      try { FS.mkdir(Module['quillmoorSaveFolder']); } catch (e) { /* it was there */ }
      Module['quillmoorSavedDataRead'] = Date.now();  // what is older is in IndexedDB already
      removeRunDependency('quillmoor-saved-data');
    });

    // The configuration: config.toml beside the page, when there is one.
    addRunDependency('quillmoor-config');
    fetch('config.toml', {cache: 'no-cache'})
      .then(function (answer) { return answer.ok ? answer.text() : null; })
      .then(function (text) {
        if (text === null) {
          console.log('Configuration: no config.toml beside the page; the defaults apply');
          return;
        }
        FS.writeFile('/config.toml', text);
        Module['arguments'].push('--config', '/config.toml');
        console.log('Configuration: config.toml beside the page');
      })
      .catch(function (error) {
        console.warn('Configuration: config.toml could not be fetched (' + error + '); the defaults apply');
      })
      .then(function () { removeRunDependency('quillmoor-config'); });
  });
})();
