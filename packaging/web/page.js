// The game's page: checks what the browser can do, downloads the packed assets with a progress bar,
// loads the progress store from IndexedDB, starts the game with the options of the query string and
// hands it the keys. Written for the older browsers of television sets too (no modules, no arrow
// functions, no async functions).
(function () {
  'use strict';

  var STORE_DB = 'moatfall';       // IndexedDB database of the progress stores
  var STORE_TABLE = 'stores';      // one record per store file, keyed by its path in the game
  var STORE_DIR = '/progress';     // where the game sees its stores
  var ASSETS_DIR = '/assets';

  var loading = document.getElementById('loading');
  var fill = document.getElementById('fill');
  var statusLine = document.getElementById('status');
  var messageBox = document.getElementById('message');
  var canvas = document.getElementById('canvas');

  function show(text) {
    loading.hidden = true;
    messageBox.textContent = text;
    messageBox.hidden = false;
  }

  function progress(fraction, text) {
    fill.style.width = Math.round(fraction * 100) + '%';
    statusLine.textContent = text;
  }

  // ---- What the browser must have ------------------------------------------------------------------
  function hasWebGL() {
    try {
      var c = document.createElement('canvas');
      return !!(window.WebGLRenderingContext && (c.getContext('webgl') || c.getContext('experimental-webgl')));
    } catch (e) {
      return false;
    }
  }
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    show('This browser cannot run Moatfall: it has no WebAssembly.\nPlease open the page in a current browser.');
    return;
  }
  if (!hasWebGL()) {
    show('This browser cannot run Moatfall: WebGL is switched off or missing.\n' +
         'Please turn on hardware acceleration (or WebGL) in the browser settings, or use another browser.');
    return;
  }

  // ---- The options of the query string -------------------------------------------------------------
  // Each maps to the command line's option of the same name; dump and store name no file of the
  // visitor's choosing (a dump goes to the console, a store is a name kept in IndexedDB).
  var args = [];
  var automated = false;
  var storeName = 'moatfall';
  var frameTimes = false;
  var query = window.location.search.replace(/^\?/, '');
  var optionError = null;
  var repeatable = { key: 1, set: 1, dump: 1 };
  var valued = { seed: 1, now: 1, key: 1, set: 1, frames: 1, overscan: 1, dump: 1, store: 1, lang: 1 };
  var flags = { mute: 1, headless: 1, 'frame-times': 1 };
  var seen = {};
  query.split('&').forEach(function (part) {
    if (!part || optionError) return;
    var eq = part.indexOf('=');
    var name = decodeURIComponent((eq < 0 ? part : part.slice(0, eq)).replace(/\+/g, ' '));
    var value = eq < 0 ? null : decodeURIComponent(part.slice(eq + 1).replace(/\+/g, ' '));
    if (!valued[name] && !flags[name]) {
      optionError = 'unknown option "' + name + '" in the address';
      return;
    }
    if (seen[name] && !repeatable[name]) {
      optionError = 'option "' + name + '" is given twice in the address';
      return;
    }
    seen[name] = true;
    if (flags[name]) {
      if (name === 'frame-times') frameTimes = true;
      else args.push('--' + name);
      return;
    }
    if (value === null || value === '') {
      optionError = 'option "' + name + '" needs a value in the address';
      return;
    }
    if (name === 'store') {
      if (!/^[A-Za-z0-9_-]{1,64}$/.test(value)) {
        optionError = 'option "store" takes a name of letters, digits, "-" and "_" (at most 64), got "' + value + '"';
        return;
      }
      storeName = value;
      return;
    }
    if (name === 'dump') {
      if (!/^[0-9]{1,9}$/.test(value)) {
        optionError = 'option "dump" takes a frame number, got "' + value + '"';
        return;
      }
      args.push('--dump', value + ':/dev/moatfall-dump');
      automated = true;
      return;
    }
    if (name === 'frames') automated = true;
    args.push('--' + name, value);
  });
  if (optionError) {
    show('Moatfall: ' + optionError + '.');
    document.title = 'moatfall-error';
    return;
  }
  var storePath = STORE_DIR + '/' + storeName + '.db';
  args.push('--assets', ASSETS_DIR, '--store', storePath);
  if (frameTimes) args.push('--frame-times', '/frame-times.txt');

  // ---- Keys ----------------------------------------------------------------------------------------
  // Every key goes to the game's one table of browser keys (it knows the remotes' Back codes too); the
  // browser acts on none of the keys it knows, so a Back never leaves the page, taken by the game or
  // not, also before the game runs.
  var started = false, ended = false, runtimeReady = false;
  function gameKey(e, pressed) {
    return Module.ccall('engine_key', 'number', ['string', 'number', 'number'],
                        [e.key || '', e.keyCode || 0, pressed ? 1 : 0]) === 1;
  }
  function known(e) {
    return runtimeReady && !ended && Module.ccall('engine_key_known', 'number', ['string', 'number'],
                                                  [e.key || '', e.keyCode || 0]) === 1;
  }
  function onKey(e) {
    var pressed = e.type === 'keydown';
    var taken = false;
    if (started && !ended && !e.repeat) taken = gameKey(e, pressed);
    if (taken || known(e) || (e.repeat && started)) e.preventDefault();
    if (pressed) resumeSound();
  }
  window.addEventListener('keydown', onKey, true);
  window.addEventListener('keyup', onKey, true);
  // A browser's own Back (a button, a remote mapped to history) comes back to this page as Back.
  if (window.history && window.history.pushState) {
    window.history.pushState({ moatfall: 1 }, '');
    window.addEventListener('popstate', function () {
      window.history.pushState({ moatfall: 1 }, '');
      if (started && !ended) {
        gameKey({ key: 'GoBack' }, true);
        gameKey({ key: 'GoBack' }, false);
      }
    });
  }

  // Browsers allow sound only after a gesture: the first key starts it.
  function resumeSound() {
    var sdl = window.Module && Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  }

  // ---- The progress store in IndexedDB -------------------------------------------------------------
  // The game keeps its SQLite file in memory; after every commit the page copies the whole file into
  // IndexedDB in one transaction, so the record is always a whole store. When IndexedDB cannot be
  // used (private windows, quota) the folder is made read-only: the game then finds it cannot keep its
  // progress and says so, as it does for a read-only folder on a desktop.
  var db = null;
  var written = {}; // the store files this page has written
  function openStores(done) {
    var idb = null;
    try {
      idb = window.indexedDB;
    } catch (e) {
      idb = null;
    }
    if (!idb) return done('this browser keeps no IndexedDB here');
    var req;
    try {
      req = idb.open(STORE_DB, 1);
    } catch (e) {
      return done(String(e));
    }
    req.onupgradeneeded = function () {
      req.result.createObjectStore(STORE_TABLE);
    };
    req.onsuccess = function () {
      db = req.result;
      done(null);
    };
    req.onerror = function () {
      done(req.error ? req.error.name : 'it cannot be opened');
    };
    req.onblocked = function () {
      done('another page holds it');
    };
  }

  function loadStore(done) {
    var tx = db.transaction(STORE_TABLE, 'readonly');
    var get = tx.objectStore(STORE_TABLE).get(storePath);
    get.onsuccess = function () {
      done(null, get.result ? new Uint8Array(get.result) : null);
    };
    get.onerror = function () {
      done(get.error ? get.error.name : 'read failed');
    };
  }

  function unkeepable(why) {
    console.warn('moatfall: progress cannot be kept in this browser (' + why + ')');
    try {
      FS.chmod(STORE_DIR, 365); // r-x: the game cannot write its store there
    } catch (e) {}
  }

  function saveStore(path) {
    if (!db) return;
    var bytes;
    try {
      bytes = FS.readFile(path);
    } catch (e) {
      return;
    }
    try {
      var tx = db.transaction(STORE_TABLE, 'readwrite');
      tx.objectStore(STORE_TABLE).put(bytes.buffer, path);
      tx.onerror = tx.onabort = function () {
        var why = tx.error ? tx.error.name : 'write failed';
        db = null;
        // Later commits fail in the game, which then keeps its progress in memory and says so.
        try {
          FS.chmod(path, 292);
        } catch (e) {}
        unkeepable(why);
      };
      // Handed over at once rather than when this turn of the event loop ends.
      if (tx.commit) tx.commit();
    } catch (e) {
      db = null;
      unkeepable(String(e));
    }
  }

  // Hidden or closing: every store this page wrote goes to IndexedDB once more, as it is now.
  function flushStores() {
    Object.keys(written).forEach(saveStore);
  }

  // ---- The game module -----------------------------------------------------------------------------
  var dumpDevice = null;
  var Module = window.Module = {
    canvas: canvas,
    arguments: args,
    noInitialRun: true,
    print: function (text) {
      console.log(text);
    },
    printErr: function (text) {
      console.error(text);
      lastErrors.push(text);
      if (lastErrors.length > 5) lastErrors.shift();
    },
    locateFile: function (name) {
      return name;
    },
    // The game's pictures for its first screen are decoded: the loading screen gives way.
    onFirstPass: function () {
      loading.hidden = true;
    },
    storeCommitted: function (path) {
      written[path] = true;
      saveStore(path);
      window.moatfallCommits++;
    },
    onExit: function (status) {
      ended = true;
      flushStores();
      if (frameTimes) printFile('/frame-times.txt', 'moatfall-frame-times');
      if (status === 0) {
        document.title = automated ? 'moatfall-done' : document.title;
        show('Moatfall has ended.\nReload the page to play again.');
      } else {
        document.title = 'moatfall-error';
        show('Moatfall stopped (status ' + status + '):\n' + lastErrors.join('\n'));
      }
    },
    onAbort: function (what) {
      document.title = 'moatfall-error';
      show('Moatfall stopped: ' + what);
    }
  };
  var lastErrors = [];

  // A little of the game's state, for the page's tests and a curious visitor's console.
  window.moatfallCommits = 0;
  window.moatfallTakesKeys = function () {
    return started && !ended && Module._engine_takes_keys() === 1;
  };
  window.moatfallScreen = function () {
    return started && !ended ? UTF8ToString(Module._engine_screen()) : null;
  };
  window.moatfallStoreKept = function () {
    return started && !ended && Module._engine_store_kept() === 1;
  };
  window.moatfallStore = function () {
    return started && !ended ? JSON.parse(UTF8ToString(Module._engine_store())) : null;
  };

  function printFile(path, tag) {
    try {
      FS.readFile(path, { encoding: 'utf8' }).split('\n').forEach(function (line) {
        if (line) console.log(tag + ' ' + line);
      });
    } catch (e) {}
  }

  // Each dump the game writes to this device is printed as one line: "moatfall-dump FRAME {json}".
  function makeDumpDevice() {
    var id = FS.makedev(64, 0);
    FS.registerDevice(id, {
      open: function (stream) {
        stream.chunks = [];
      },
      close: function (stream) {
        var total = 0;
        stream.chunks.forEach(function (c) { total += c.length; });
        var all = new Uint8Array(total);
        var at = 0;
        stream.chunks.forEach(function (c) { all.set(c, at); at += c.length; });
        var doc = JSON.parse(new TextDecoder().decode(all));
        console.log('moatfall-dump ' + doc.frame + ' ' + JSON.stringify(doc));
      },
      write: function (stream, buffer, offset, length) {
        stream.chunks.push(buffer.slice(offset, offset + length));
        return length;
      }
    });
    FS.mkdev('/dev/moatfall-dump', id);
  }

  function download(url, onProgress, done) {
    var xhr = new XMLHttpRequest();
    xhr.open('GET', url, true);
    xhr.responseType = 'arraybuffer';
    xhr.onprogress = function (e) {
      if (e.lengthComputable) onProgress(e.loaded / e.total);
    };
    xhr.onload = function () {
      if (xhr.status === 200 || (xhr.status === 0 && xhr.response)) done(null, xhr.response);
      else done(url + ': ' + xhr.status + ' ' + xhr.statusText);
    };
    xhr.onerror = function () {
      done(url + ': the download failed');
    };
    xhr.send();
  }

  function fetchJson(url, done) {
    var xhr = new XMLHttpRequest();
    xhr.open('GET', url, true);
    xhr.onload = function () {
      if (xhr.status !== 200) return done(url + ': ' + xhr.status);
      try {
        done(null, JSON.parse(xhr.responseText));
      } catch (e) {
        done(url + ': ' + e.message);
      }
    };
    xhr.onerror = function () {
      done(url + ': the download failed');
    };
    xhr.send();
  }

  // Files into the game's file system before it starts: the assets, then the store.
  var assetsPack = null, assetsList = null, storeReady = false, storeBytes = null,
      storeProblem = null;
  Module.onRuntimeInitialized = function () {
    marks.runtime = now();
    runtimeReady = true;
    maybeStart();
  };

  // Milliseconds since the page's navigation began, for the start-up figures (printed with frame-times).
  var marks = { script: now() };
  function now() {
    return window.performance && performance.now ? Math.round(performance.now()) : 0;
  }

  function maybeStart() {
    if (!runtimeReady || !assetsPack || !storeReady || started) return;
    marks.ready = now();
    progress(1, 'Starting…');
    assetsList.files.forEach(function (f) {
      var path = ASSETS_DIR + '/' + f[0];
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      FS.writeFile(path, new Uint8Array(assetsPack, f[1], f[2]), { canOwn: true });
    });
    FS.mkdirTree(STORE_DIR);
    if (storeBytes) FS.writeFile(storePath, storeBytes);
    if (storeProblem) unkeepable(storeProblem);
    makeDumpDevice();
    started = true;
    canvas.focus();
    marks.main = now();
    if (frameTimes) {
      console.log('moatfall-timing page script ' + marks.script + ' ms, assets ' + marks.assets + ' ms, program ' +
                  marks.runtime + ' ms, store ' + marks.store + ' ms, files written and game started ' + marks.main + ' ms');
    }
    Module.callMain(args);
  }

  fetchJson('assets.json', function (err, list) {
    if (err) return show('Moatfall could not load its assets (' + err + ').');
    assetsList = list;
    download('assets.pack', function (f) {
      progress(0.05 + 0.9 * f, 'Loading… ' + Math.round(f * 100) + '%');
    }, function (err2, pack) {
      if (err2) return show('Moatfall could not load its assets (' + err2 + ').');
      if (pack.byteLength !== list.size) return show('Moatfall could not load its assets (the pack is damaged).');
      assetsPack = pack;
      marks.assets = now();
      maybeStart();
    });
  });

  // One page per store: two would each copy their own file over the other's. Where the browser has no
  // Web Locks (older television browsers, which run one app at a time anyway) the page goes ahead.
  function takeStore(done) {
    if (!navigator.locks || !navigator.locks.request) return done(true);
    navigator.locks.request('moatfall-store:' + storeName, { ifAvailable: true }, function (lock) {
      done(!!lock);
      // Held for as long as the page lives.
      return lock ? new Promise(function () {}) : null;
    }).catch(function () {
      done(true);
    });
  }

  takeStore(function (mine) {
    if (mine) return openStores(onStoresOpen);
    show('Moatfall is already open with this progress store in another tab or window.\n' +
         'Close it there, then reload this page.');
    document.title = 'moatfall-error';
  });

  function onStoresOpen(err) {
    if (err) {
      storeProblem = err;
      storeReady = true;
      marks.store = now();
      return maybeStart();
    }
    loadStore(function (err2, bytes) {
      if (err2) storeProblem = err2;
      storeBytes = bytes;
      storeReady = true;
      marks.store = now();
      maybeStart();
    });
  }

  document.addEventListener('visibilitychange', function () {
    if (document.hidden) flushStores();
    if (started && !ended) Module.ccall('engine_visible', null, ['number'], [document.hidden ? 0 : 1]);
  });
  window.addEventListener('pagehide', flushStores);

  progress(0.02, 'Loading…');
  var script = document.createElement('script');
  script.src = 'moatfall.js';
  script.onerror = function () {
    show('Moatfall could not load its program (moatfall.js).');
  };
  document.body.appendChild(script);
})();
