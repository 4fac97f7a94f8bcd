// The game's page: checks what the browser can do, downloads the packed assets with a progress bar,
// loads the progress store from IndexedDB, starts the game with the options of the query string and
// hands it the keys. Written for the older browsers of television sets too (no modules, no arrow
// functions, no async functions).
(function () {
  'use strict';

  var STORE_DB = 'moatfall';       // IndexedDB database of the progress stores
  var STORE_TABLE = 'stores';      // one record per store file, keyed by its path in the game
  var PLAYER_DIR = '/progress';    // where the game sees the player's store
  var AUTOMATION_DIR = '/automation'; // and the stores that addresses name for themselves
  var ASSETS_DIR = '/assets';

  // ---- What the browser must have ------------------------------------------------------------------
  function hasWebGL() {
    try {
      var c = document.createElement('canvas');
      return !!(window.WebGLRenderingContext && (c.getContext('webgl') || c.getContext('experimental-webgl')));
    } catch (e) {
      return false;
    }
  }

  var loading = document.getElementById('loading');
  var fill = document.getElementById('fill');
  var statusLine = document.getElementById('status');
  var messageBox = document.getElementById('message');
  var noticeBox = document.getElementById('notice');
  var canvas = document.getElementById('canvas');

  // ---- The page's words, in the language the game will speak ---------------------------------------
  // The languages in the game's order, its default first; the game is told the one chosen here, so
  // the page and the game never disagree.
  var TEXTS = {
    zh: {
      htmlLang: 'zh-CN',
      title: '护城河保卫战 Moatfall',
      loading: '正在加载…',
      loadingPercent: function (n) { return '正在加载… ' + n + '%'; },
      starting: '正在启动…',
      noWasm: '此浏览器无法运行本游戏：它不支持 WebAssembly。\n请在较新的浏览器中打开本页。',
      noWebGL: '此浏览器无法运行本游戏：WebGL 已关闭或不可用。\n请在浏览器设置中打开硬件加速（或 WebGL），或换用其他浏览器。',
      assetsFailed: function (why) { return '游戏资源无法加载（' + why + '）。'; },
      packDamaged: '资源包已损坏',
      programFailed: '游戏程序无法加载（moatfall.js）。',
      inUse: '此游戏进度已在另一个标签页或窗口中打开。\n请先在那里关闭，再重新加载本页。',
      ended: '游戏已结束。\n重新加载本页即可再玩。',
      left: '游戏已结束。\n按确定键再玩。',
      wasmFailed: function (why) { return '游戏程序无法加载（' + why + '）。'; },
      couldNotStart: function (what) { return '游戏无法启动：' + what; },
      stopped: function (status, lines) { return '游戏已停止（状态 ' + status + '）：\n' + lines; },
      aborted: function (what) { return '游戏已停止：' + what; },
      fault: '游戏内部出错',
      keptAside: function (name) {
        return '游戏进度已损坏，无法读取：已另存为“' + name + '”，游戏从头开始。';
      },
      option: function (text) { return '地址中的选项有误：' + text + '。'; },
      unknown: function (name) { return '未知的选项“' + name + '”'; },
      twice: function (name) { return '选项“' + name + '”出现了两次'; },
      needsValue: function (name) { return '选项“' + name + '”需要一个值'; },
      badEscape: function (part) { return '“' + part + '”中的 % 转义无效'; },
      storeName: function (v) { return '选项“store”只接受字母、数字、“-”和“_”（至多 64 个），而不是“' + v + '”'; },
      dumpFrame: function (v) { return '选项“dump”需要一个帧号，而不是“' + v + '”'; },
      langCode: function (v, codes) { return '选项“lang”只接受 ' + codes + '，而不是“' + v + '”'; },
      needsStore: function (name) {
        return '选项“' + name + '”只作用于地址自己指定的进度（store=名称），从不作用于玩家的进度';
      }
    },
    en: {
      htmlLang: 'en',
      title: 'Moatfall',
      loading: 'Loading…',
      loadingPercent: function (n) { return 'Loading… ' + n + '%'; },
      starting: 'Starting…',
      noWasm: 'This browser cannot run Moatfall: it has no WebAssembly.\nPlease open the page in a current browser.',
      noWebGL: 'This browser cannot run Moatfall: WebGL is switched off or missing.\n' +
        'Please turn on hardware acceleration (or WebGL) in the browser settings, or use another browser.',
      assetsFailed: function (why) { return 'Moatfall could not load its assets (' + why + ').'; },
      packDamaged: 'the pack is damaged',
      programFailed: 'Moatfall could not load its program (moatfall.js).',
      inUse: 'Moatfall is already open with this progress store in another tab or window.\n' +
        'Close it there, then reload this page.',
      ended: 'Moatfall has ended.\nReload the page to play again.',
      left: 'Moatfall has ended.\nPress OK to play again.',
      wasmFailed: function (why) { return 'Moatfall could not load its program (' + why + ').'; },
      couldNotStart: function (what) { return 'Moatfall could not start: ' + what; },
      stopped: function (status, lines) { return 'Moatfall stopped (status ' + status + '):\n' + lines; },
      aborted: function (what) { return 'Moatfall stopped: ' + what; },
      fault: 'an internal fault of the game',
      keptAside: function (name) {
        return 'The saved progress was damaged and could not be read: it is kept aside as "' + name +
          '" and the game starts afresh.';
      },
      option: function (text) { return 'Moatfall: ' + text + '.'; },
      unknown: function (name) { return 'unknown option "' + name + '" in the address'; },
      twice: function (name) { return 'option "' + name + '" is given twice in the address'; },
      needsValue: function (name) { return 'option "' + name + '" needs a value in the address'; },
      badEscape: function (part) { return 'a malformed % escape in "' + part + '" in the address'; },
      storeName: function (v) {
        return 'option "store" takes a name of letters, digits, "-" and "_" (at most 64), got "' + v + '"';
      },
      dumpFrame: function (v) { return 'option "dump" takes a frame number, got "' + v + '"'; },
      langCode: function (v, codes) { return 'option "lang" takes ' + codes + ', got "' + v + '"'; },
      needsStore: function (name) {
        return 'option "' + name + '" acts only on a store the address names for itself (store=NAME), ' +
          'never on the player\'s progress';
      }
    }
  };
  var LANGUAGES = Object.keys(TEXTS);

  // A code of the game's, from the first of the given values that is set: one beginning with a code
  // is that language; anything else, and none, the default.
  function languageOf(value) {
    for (var i = 0; i < LANGUAGES.length; i++)
      if (value && value.indexOf(LANGUAGES[i]) === 0) return LANGUAGES[i];
    return LANGUAGES[0];
  }
  function browserLanguage() {
    var n = window.navigator || {};
    return (n.languages && n.languages[0]) || n.language || '';
  }
  var lang = languageOf(browserLanguage());
  var T = TEXTS[lang];

  function speak(code) {
    lang = code;
    T = TEXTS[code];
    document.documentElement.lang = T.htmlLang;
    document.title = T.title;
    document.getElementById('title').textContent = T.title;
    statusLine.textContent = T.loading;
  }
  speak(lang);

  function show(text) {
    loading.hidden = true;
    messageBox.textContent = text;
    messageBox.hidden = false;
  }
  function fail(text) {
    sayHeldLines();
    show(text);
    document.title = 'moatfall-error';
  }

  function progress(fraction, text) {
    fill.style.width = Math.round(fraction * 100) + '%';
    statusLine.textContent = text;
  }

  // A notice over the game for a while (or until a key), e.g. that a damaged store was kept aside.
  var noticeTimer = null;
  function notice(text) {
    noticeBox.textContent = text;
    noticeBox.hidden = false;
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(hideNotice, 10000);
  }
  function hideNotice() {
    noticeBox.hidden = true;
  }

  // Whatever fails before the game runs is said on the page rather than leaving the loading screen up
  // (older engines refuse things newer ones take, often by a promise nobody waits for).
  function startFailed(what) {
    if (started || !messageBox.hidden) return;
    fail(T.couldNotStart(what));
  }
  window.addEventListener('unhandledrejection', function (e) {
    startFailed(String(e.reason && e.reason.message ? e.reason.message : e.reason));
  });
  window.addEventListener('error', function (e) {
    startFailed(e.message || T.fault);
  });

  // ---- The options of the query string -------------------------------------------------------------
  // Each maps to the command line's option of the same name; dump and store name no file of the
  // visitor's choosing (a dump goes to the console, a store is a name kept in IndexedDB). An address
  // is anyone's to write and send: the options that write the store, change what it holds or drive the
  // game act only on a store the address names for itself, which lives apart from the player's under
  // its own folder, so no address ever touches the player's progress.
  var args = [];
  var automated = false;
  var keyScript = false;
  var storeName = null;
  var frameTimes = false;
  var query = window.location.search.replace(/^\?/, '');
  var optionError = null;
  var repeatable = { key: 1, set: 1, dump: 1 };
  var valued = { seed: 1, now: 1, key: 1, set: 1, frames: 1, overscan: 1, dump: 1, store: 1, lang: 1 };
  var flags = { mute: 1, headless: 1, 'frame-times': 1 };
  var needStore = { set: 1, now: 1, key: 1, seed: 1, frames: 1, dump: 1, headless: 1 };
  var askedLang = null;
  var seen = {};
  var needsStore = null;
  // Said once the whole address is read, in the language it asks for wherever it asks.
  function refuse(text) {
    var params = Array.prototype.slice.call(arguments, 1);
    optionError = function () {
      return T[text].apply(null, params);
    };
  }
  function decode(text, part) {
    try {
      return decodeURIComponent(text.replace(/\+/g, ' '));
    } catch (e) {
      refuse('badEscape', part);
      return null;
    }
  }
  query.split('&').forEach(function (part) {
    if (!part || optionError) return;
    var eq = part.indexOf('=');
    var name = decode(eq < 0 ? part : part.slice(0, eq), part);
    var value = eq < 0 ? null : decode(part.slice(eq + 1), part);
    if (optionError) return;
    if (!valued[name] && !flags[name]) {
      refuse('unknown', name);
      return;
    }
    if (seen[name] && !repeatable[name]) {
      refuse('twice', name);
      return;
    }
    seen[name] = true;
    if (needStore[name] && !needsStore) needsStore = name;
    if (flags[name]) {
      if (name === 'frame-times') frameTimes = true;
      else args.push('--' + name);
      return;
    }
    if (value === null || value === '') {
      refuse('needsValue', name);
      return;
    }
    if (name === 'store') {
      if (!/^[A-Za-z0-9_-]{1,64}$/.test(value)) {
        refuse('storeName', value);
        return;
      }
      storeName = value;
      return;
    }
    if (name === 'lang') {
      if (!TEXTS[value]) {
        refuse('langCode', value, LANGUAGES.join(', '));
        return;
      }
      askedLang = value;
      return;
    }
    if (name === 'dump') {
      if (!/^[0-9]{1,9}$/.test(value)) {
        refuse('dumpFrame', value);
        return;
      }
      args.push('--dump', value + ':/dev/moatfall-dump');
      automated = true;
      return;
    }
    if (name === 'frames') automated = true;
    if (name === 'key') keyScript = true;
    args.push('--' + name, value);
  });
  if (!optionError && needsStore && storeName === null) refuse('needsStore', needsStore);
  if (askedLang) speak(askedLang);
  if (optionError) {
    fail(T.option(optionError()));
    return;
  }
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    show(T.noWasm);
    return;
  }
  if (!hasWebGL()) {
    show(T.noWebGL);
    return;
  }
  // The player's own progress, and the stores addresses name, in folders of their own.
  var STORE_DIR = storeName === null ? PLAYER_DIR : AUTOMATION_DIR;
  var storePath = STORE_DIR + '/' + (storeName === null ? 'moatfall' : storeName) + '.db';
  args.push('--assets', ASSETS_DIR, '--store', storePath, '--lang', lang);
  if (frameTimes) args.push('--frame-times', '/frame-times.txt');

  // ---- Keys ----------------------------------------------------------------------------------------
  // Every key goes to the game's one table of browser keys (it knows the remotes' Back codes too); the
  // browser acts on none of the keys it knows, so a Back never leaves the page, taken by the game or
  // not, also before the game runs.
  var started = false, ended = false, runtimeReady = false, firstPassed = false;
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
    if (endedScreen) {
      e.preventDefault();
      if (pressed && (e.keyCode === 13 || e.key === 'Enter')) window.location.reload();
      return;
    }
    if (pressed && !noticeBox.hidden) hideNotice();
    var taken = false;
    // While the loading screen covers the game (its first screen may take keys under it, once its
    // opening picture's time is up, when the late files are slow to come) a key is ignored, as on any
    // loading screen: kept, it would act on a screen the player has not seen.
    var covered = !loading.hidden && loading.className !== 'over';
    if (started && !ended && !e.repeat && !covered) taken = gameKey(e, pressed);
    if (taken && pressed) showWaiting();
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

  // A copy IndexedDB did not keep: the game is told at once (it keeps its progress in memory from now
  // on and says so at its next screen), and the page writes nothing more there.
  function lost(why) {
    if (!db) return;
    db = null;
    unkeepable(why);
    if (running && !ended) Module.ccall('engine_store_lost', null, ['string'], [why]);
  }

  // The file as it is now, into IndexedDB in one transaction, under its path in the game. `done`,
  // when given, hears when the copy is there (or could not be made).
  function saveStore(path, done) {
    done = done || function () {};
    if (!db) return done();
    var bytes;
    try {
      bytes = FS.readFile(path);
    } catch (e) {
      return done();
    }
    try {
      var tx = db.transaction(STORE_TABLE, 'readwrite');
      tx.objectStore(STORE_TABLE).put(bytes.buffer, path);
      tx.oncomplete = function () {
        window.moatfallSaves++;
        done();
      };
      tx.onerror = tx.onabort = function () {
        lost(tx.error ? tx.error.name : 'write failed');
        done();
      };
      // Handed over at once rather than when this turn of the event loop ends.
      if (tx.commit) tx.commit();
    } catch (e) {
      lost(String(e));
      done();
    }
  }

  // Hidden or closing: every store this page wrote goes to IndexedDB once more, as it is now; `done`
  // hears when all of them are there.
  function flushStores(done) {
    var paths = Object.keys(written), left = paths.length + 1;
    var one = function () {
      if (--left === 0 && typeof done === 'function') done();
    };
    paths.forEach(function (path) {
      saveStore(path, one);
    });
    one();
  }

  // ---- Leaving -------------------------------------------------------------------------------------
  // The player left by the main menu's exit box. Once the progress is in IndexedDB, a TV's packaged
  // app leaves through its platform's own call (webOS: back to the launcher; Tizen: the application
  // exits); a plain tab, which a page cannot close, says that the game has ended, and OK starts it
  // again. The ended screen is put up on a TV as well, in case the platform keeps the page showing.
  var endedScreen = false;
  function platformLeave() {
    var w = window;
    if (w.webOS && typeof w.webOS.platformBack === 'function') return function () { w.webOS.platformBack(); };
    if (w.PalmSystem && typeof w.PalmSystem.platformBack === 'function') return function () { w.PalmSystem.platformBack(); };
    if (w.tizen && w.tizen.application && typeof w.tizen.application.getCurrentApplication === 'function') {
      return function () { w.tizen.application.getCurrentApplication().exit(); };
    }
    return null;
  }
  function leave() {
    flushStores(function () {
      show(T.left);
      endedScreen = true;
      var platform = platformLeave();
      if (!platform) return;
      try {
        platform();
      } catch (e) {
        console.warn('moatfall: the platform did not let the app leave (' + e + ')');
      }
    });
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
      if (heldLines) heldLines.push(text);
      else console.error(text);
      lastErrors.push(text);
      if (lastErrors.length > 5) lastErrors.shift();
    },
    locateFile: function (name) {
      return name;
    },
    // The browser's own picture decoder (decode.js), where it gives the game's pixels exactly.
    pictures: window.browserPictures || null,
    // The game's pictures for its first screen are decoded: the loading screen gives way, once the
    // files the game waits for as they arrive are in too (until then its bar still counts them).
    onFirstPass: function () {
      firstPassed = true;
      if (lateIn) loading.hidden = true;
      setTimeout(sayHeldLines, 0);
    },
    storeCommitted: function (path) {
      written[path] = true;
      saveStore(path);
      window.moatfallCommits++;
    },
    // A damaged store the game moved aside is kept in IndexedDB too, as a desktop keeps it on disk, and
    // the player is told.
    storeKeptAside: function (path, aside) {
      saveStore(aside);
      notice(T.keptAside(aside.slice(aside.lastIndexOf('/') + 1)));
    },
    onExit: function (status) {
      if (ended) return; // the runtime may report its exit twice
      ended = true;
      sayHeldLines();
      if (frameTimes) printFile('/frame-times.txt', 'moatfall-frame-times');
      if (status === 0 && !automated) return leave();
      flushStores();
      if (status === 0) {
        document.title = 'moatfall-done';
        show(T.ended);
      } else {
        fail(T.stopped(status, lastErrors.join('\n')));
      }
    },
    onAbort: function (what) {
      fail(T.aborted(what));
    }
  };
  var lastErrors = [];
  // The game's log lines until its first screen is up, then said on the console all at once: while the
  // browser's tools or a driver listen, each console line costs the start about a millisecond. A start
  // that fails says them at once.
  var heldLines = [];
  function sayHeldLines() {
    var lines = heldLines;
    heldLines = null;
    if (lines) lines.forEach(function (line) { console.error(line); });
  }

  // A little of the game's state, for the page's tests and a curious visitor's console.
  window.moatfallCommits = 0;
  window.moatfallSaves = 0; // copies of a store that reached IndexedDB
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
  window.moatfallScene = function () {
    return started && !ended ? JSON.parse(UTF8ToString(Module._engine_scene())) : null;
  };
  window.moatfallLanguage = function () {
    return started && !ended ? UTF8ToString(Module._engine_language()) : null;
  };

  // Anything thrown out of the game's code reaches the page readable (a C++ exception the host loop
  // did not catch would only be a number), and the page stops calling into it.
  window.addEventListener('error', function (e) {
    if (!started || ended) return;
    ended = true;
    var what = e.error && typeof e.error === 'object' && e.error.message ? e.error.message :
      typeof e.error === 'number' || !e.message ? T.fault : e.message;
    fail(T.aborted(what));
  });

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

  // One loader for every file the page reads itself. An installed TV app runs from file://, where
  // older engines answer with status 0 and have no fetch: status 0 with a body counts as loaded.
  // `onProgress` hears the bytes in so far: a compressed copy (brotli) comes with no total to hold
  // them against, so whoever asks holds them against the size it knows.
  // A download that hears nothing for STALL_MS has stalled (a link gone dead without closing): it is
  // given up with words, not left to wait for ever while the player's keys wait for its files.
  var STALL_MS = 20000;
  function download(url, type, onProgress, done) {
    var xhr = new XMLHttpRequest(), over = false, stall = null;
    function finish(err, body) {
      if (over) return;
      over = true;
      clearTimeout(stall);
      done(err, body);
    }
    function heard() {
      clearTimeout(stall);
      stall = setTimeout(function () {
        xhr.abort();
        finish(url + ': nothing came for ' + STALL_MS / 1000 + ' s');
      }, STALL_MS);
    }
    xhr.open('GET', url, true);
    xhr.responseType = type;
    xhr.onprogress = function (e) {
      heard();
      if (onProgress) onProgress(e.loaded);
    };
    xhr.onload = function () {
      if (xhr.status === 200 || (xhr.status === 0 && xhr.response)) finish(null, xhr.response);
      else finish(url + ': ' + xhr.status + (xhr.statusText ? ' ' + xhr.statusText : ''));
    };
    xhr.onerror = function () {
      finish(url + ': the download failed');
    };
    heard();
    xhr.send();
  }

  function fetchJson(url, done) {
    download(url, 'text', null, function (err, text) {
      if (err) return done(err);
      try {
        done(null, JSON.parse(text));
      } catch (e) {
        done(url + ': ' + e.message);
      }
    });
  }

  // Files into the game's file system before it starts: the start-up assets, then the store.
  var assetsList = null, storeReady = false, storeBytes = null, storeProblem = null;
  Module.onRuntimeInitialized = function () {
    marks.runtime = now();
    runtimeReady = true;
    maybeStart();
    fetchRest();
  };

  // Milliseconds since the page's navigation began, for the start-up figures (printed with frame-times).
  var marks = { script: now() };
  function now() {
    return window.performance && performance.now ? Math.round(performance.now()) : 0;
  }

  // The game's main runs as soon as the program and the store are in: it opens the store and the
  // window while the start-up assets may still be arriving, and holds its launch until they are
  // written (maybeLaunch).
  var running = false;
  function maybeStart() {
    if (runtimeReady && storeReady && !running && !assetsBroken) {
      FS.mkdirTree(STORE_DIR);
      if (storeBytes) FS.writeFile(storePath, storeBytes);
      if (storeProblem) unkeepable(storeProblem);
      makeDumpDevice();
      running = true;
      marks.main = now();
      Module.callMain(args);
    }
    maybeLaunch();
  }

  function maybeLaunch() {
    if (!running || !startIn || started || ended || assetsBroken) return;
    // A key script presses its keys on frames, not when the files they need are there: it waits for all.
    // Any run that counts frames (frames, dump) waits for the late part: its first screen must not
    // depend on the link.
    if (keyScript && !restIn) return;
    if (automated && !lateIn) return;
    if (lateIn) progress(1, T.starting);
    writeParts(startParts);
    writeLanded();
    // Until the rest is written the engine keeps the keys for later (a screen they lead to may need it).
    Module.assetsArriving = !restIn;
    if (restIn) writeParts(restParts);
    if (restIn) keepOffline();
    started = true;
    canvas.focus();
    marks.launch = now();
    if (frameTimes) {
      console.log('moatfall-timing page script ' + marks.script + ' ms, assets ' + marks.assets + ' ms, program ' +
                  marks.runtime + ' ms, store ' + marks.store + ' ms, game started ' + marks.main +
                  ' ms, files written and game launched ' + marks.launch + ' ms');
    }
    Module.ccall('engine_launch', null, [], []);
  }

  // ---- The assets ----------------------------------------------------------------------------------
  // assets.json lists the packs: those this language's first screen needs (the start-up part) come
  // first and the game starts on them; the others (the rest) come right after, while the first screen
  // plays, and are written into its file system as soon as they are in.
  var startParts = null, restParts = null, startIn = false, restIn = false, restAsked = false,
      assetsBroken = false, restShare = 0;

  // The start-up packs' pictures go to the browser's decoder as soon as they are in, so that it
  // decodes them while the program compiles and the game starts (decode.js).
  function decodeAhead(parts) {
    if (!window.browserPictures) return;
    parts.forEach(function (part) {
      part.files.forEach(function (f) {
        browserPictures.ahead(ASSETS_DIR + '/' + f[0], new Uint8Array(part.bytes, f[1], f[2]));
      });
    });
  }

  // Each file's bytes stay where the pack has them (the file system owns a view, no copy), and each
  // folder is made once: a lookup of every folder on the way for each file cost the start milliseconds.
  var madeFolders = {};
  function writeParts(parts) {
    parts.forEach(function (part) {
      part.files.forEach(function (f) {
        var path = ASSETS_DIR + '/' + f[0];
        var folder = path.slice(0, path.lastIndexOf('/'));
        if (!madeFolders[folder]) {
          FS.mkdirTree(folder);
          madeFolders[folder] = true;
        }
        FS.writeFile(path, new Uint8Array(part.bytes, f[1], f[2]), { canOwn: true });
      });
      part.bytes = null;
    });
  }

  // The late part of the start-up packs: the files the game's start loads only asynchronously. The game
  // may start before they are in: until each is written the page names it in Module.filesArriving, and
  // the game waits for it there; each goes to the browser's decoder as soon as its bytes are in.
  var lateParts = [], lateIn = false, lateAsked = false, landed = [];
  function land(path, bytes) {
    if (window.browserPictures) browserPictures.ahead(path, bytes);
    landed.push([path, bytes]);
    if (started) writeLanded();
  }
  function writeLanded() {
    var arriving = Module.filesArriving || {};
    landed.forEach(function (file) {
      FS.mkdirTree(file[0].slice(0, file[0].lastIndexOf('/')));
      FS.writeFile(file[0], file[1], { canOwn: true });
      delete arriving[file[0]];
    });
    landed = [];
    if (!lateIn && !started) {
      // Named before the game's start, so that its first requests already wait for them.
      lateParts.forEach(function (part) {
        part.files.forEach(function (f) {
          if (!part.handed || part.handed.indexOf(f) < 0) arriving[ASSETS_DIR + '/' + f[0]] = true;
        });
      });
    }
    Module.filesArriving = arriving;
  }

  // A pack whose files are handed to `onFile` one by one as their bytes come in, where the browser can
  // read a download as it comes (fetch with a body reader); elsewhere (file://, older engines, a fetch
  // that fails before it answers) once it is in whole, as the one loader below gives it. `onProgress`
  // hears the bytes in so far.
  function canStream() {
    return window.location.protocol !== 'file:' && typeof window.fetch === 'function' &&
      typeof window.ReadableStream === 'function';
  }
  function streamPack(part, onFile, onProgress, done) {
    part.handed = [];
    function handOut(bytes, upTo) {
      for (var i = part.handed.length; i < part.files.length; i++) {
        var f = part.files[i];
        if (f[1] + f[2] > upTo) break;
        part.handed.push(f);
        onFile(f, new Uint8Array(bytes, f[1], f[2]));
      }
    }
    function whole() {
      downloadPack(part.file, onProgress, function (err, bytes) {
        if (!err && bytes.byteLength !== part.size) err = T.packDamaged;
        if (err) return done(err);
        handOut(bytes, part.size);
        done(null);
      });
    }
    if (!canStream()) return whole();
    var over = false, stall = null, reader = null;
    var bytes = new ArrayBuffer(part.size), view = new Uint8Array(bytes), at = 0;
    function finish(err) {
      if (over) return;
      over = true;
      clearTimeout(stall);
      if (err && reader) reader.cancel().catch(function () {});
      done(err);
    }
    function heard() {
      clearTimeout(stall);
      stall = setTimeout(function () {
        finish(part.file + ': nothing came for ' + STALL_MS / 1000 + ' s');
      }, STALL_MS);
    }
    function failed() {
      finish(part.file + ': the download failed');
    }
    function next() {
      reader.read().then(function (chunk) {
        if (over) return;
        if (chunk.done) return finish(at === part.size ? null : T.packDamaged);
        if (at + chunk.value.length > part.size) return finish(T.packDamaged);
        view.set(chunk.value, at);
        at += chunk.value.length;
        heard();
        onProgress(at);
        handOut(bytes, at);
        next();
      }, failed);
    }
    heard();
    window.fetch(part.file, { credentials: 'same-origin' }).then(function (response) {
      if (over) return;
      if (!response.ok) return finish(part.file + ': ' + response.status + (response.statusText ? ' ' + response.statusText : ''));
      reader = response.body.getReader();
      next();
    }, function () {
      if (over) return;
      over = true;
      clearTimeout(stall);
      whole();
    });
  }

  // The start-up pack every language needs is asked for with the list, not after it (over a slow link
  // the list's round trip would leave the link idle); the list then says whether it is one of its own.
  var EARLY_PACK = 'assets-start.pack';
  var early = null;
  function downloadEarly() {
    early = { loaded: 0, result: null, heard: null };
    download(EARLY_PACK, 'arraybuffer', function (loaded) {
      early.loaded = loaded;
      if (early.heard) early.heard.onProgress(loaded);
    }, function (err, bytes) {
      early.result = [err, bytes];
      if (early.heard) early.heard.done(err, bytes);
    });
  }
  function downloadPack(file, onProgress, done) {
    if (!early || file !== EARLY_PACK || early.heard) return download(file, 'arraybuffer', onProgress, done);
    early.heard = { onProgress: onProgress, done: done };
    onProgress(early.loaded);
    if (early.result) done(early.result[0], early.result[1]);
  }

  // Downloads every pack of `parts`, all at once; `onProgress` hears the share of their bytes in.
  function downloadParts(parts, onProgress, done) {
    var total = 0, left = parts.length, failed = false;
    parts.forEach(function (part) {
      total += part.size;
    });
    var shares = parts.map(function () { return 0; });
    if (!left) return done(null);
    parts.forEach(function (part, i) {
      downloadPack(part.file, function (loaded) {
        shares[i] = Math.min(loaded, part.size);
        if (onProgress && total) onProgress(shares.reduce(function (a, b) { return a + b; }, 0) / total);
      }, function (err, bytes) {
        if (failed) return;
        if (!err && bytes.byteLength !== part.size) err = T.packDamaged;
        if (err) {
          failed = true;
          return done(err);
        }
        part.bytes = bytes;
        if (--left === 0) done(null);
      });
    });
  }

  function assetsFailed(err) {
    assetsBroken = true;
    fail(T.assetsFailed(err));
  }

  function loadAssets() {
    downloadEarly();
    fetchJson('assets.json', function (err, list) {
      if (err) return assetsFailed(err);
      var packs = list && list.packs;
      if (!packs || !packs.forEach) return assetsFailed('assets.json: ' + T.packDamaged);
      assetsList = list;
      // The start-up packs: the ones every language needs, and this language's own (the first
      // language's when this one has none); of those, the late ones the game may start without.
      var own = packs.some(function (p) { return p.lang === lang; }) ? lang : 'first';
      startParts = packs.filter(function (p) { return (p.start || p.lang === own) && !p.late; });
      lateParts = packs.filter(function (p) { return p.late; });
      restParts = packs.filter(function (p) { return startParts.indexOf(p) < 0 && lateParts.indexOf(p) < 0; });
      lateIn = !lateParts.length;
      // The bar counts the start-up packs' bytes and the late ones' together.
      var startBytes = 0, lateBytes = 0, startShare = 0, lateShare = 0;
      startParts.forEach(function (p) { startBytes += p.size; });
      lateParts.forEach(function (p) { lateBytes += p.size; });
      startCounted = function (f) {
        var all = startBytes + lateBytes, done = all ? (f * startBytes + lateShare) / all : 1;
        startShare = f;
        if (!lateIn || !firstPassed) progress(0.05 + 0.9 * done, T.loadingPercent(Math.round(done * 100)));
      };
      lateCounted = function (loaded) {
        lateShare = loaded;
        startCounted(startShare);
      };
      // A run that waits for them asks for them at once.
      if (automated) fetchLate();
      downloadParts(startParts, startCounted, function (err2) {
        if (err2) return assetsFailed(err2);
        startIn = true;
        marks.assets = now();
        decodeAhead(startParts);
        maybeStart();
        fetchLate();
        fetchRest();
      });
    });
  }
  var startCounted = null, lateCounted = null;

  // The late packs once the others are in, so that they do not share the link with what the game's
  // start needs first; one after another, each file handed over as it comes.
  function fetchLate() {
    if (lateAsked || lateIn || assetsBroken) return;
    lateAsked = true;
    var left = lateParts.slice(), before = 0;
    function one() {
      var part = left.shift();
      if (!part) {
        lateIn = true;
        marks.late = now();
        if (started) writeLanded();
        else maybeStart();
        if (firstPassed) loading.hidden = true;
        else if (started) progress(1, T.starting);
        fetchRest();
        return;
      }
      streamPack(part, function (f, bytes) {
        land(ASSETS_DIR + '/' + f[0], bytes);
      }, function (loaded) {
        lateCounted(before + Math.min(loaded, part.size));
      }, function (err) {
        if (err) return assetsFailed(err);
        before += part.size;
        one();
      });
    }
    one();
  }

  // The rest once the start-up packs and the program are in, so that it does not share the link with them.
  function fetchRest() {
    if (restAsked || !startIn || !lateIn || !runtimeReady || assetsBroken) return;
    restAsked = true;
    downloadParts(restParts, function (f) {
      restShare = f;
      if (waitingShown) progress(f, T.loadingPercent(Math.round(f * 100)));
    }, function (err) {
      if (err) return assetsFailed(err);
      restIn = true;
      marks.rest = now();
      if (!started) return maybeLaunch();
      if (ended) return keepOffline();
      writeParts(restParts);
      Module.assetsArriving = false;
      if (waitingShown) loading.hidden = true;
      keepOffline();
    });
  }

  // A key pressed while the rest is still arriving waits in the engine: the page says why.
  var waitingShown = false;
  function showWaiting() {
    if (waitingShown || !Module.assetsArriving || !firstPassed || !lateIn) return;
    waitingShown = true;
    progress(restShare, T.loadingPercent(Math.round(restShare * 100)));
    loading.className = 'over';
    loading.hidden = false;
  }

  // One page per store: two would each copy their own file over the other's. Where the browser has no
  // Web Locks (older television browsers, which run one app at a time anyway) the page goes ahead.
  // A page that was just closed or reloaded lets go of the store a moment after it is gone, longer on a
  // busy box: a claim found taken is tried again for a while before the store counts as in use, as
  // the desktop game waits for a busy store.
  var CLAIM_WAIT_MS = 2000;
  var CLAIM_RETRY_MS = 100;
  function takeStore(done) {
    if (!navigator.locks || !navigator.locks.request) return done(true);
    var giveUp = Date.now() + CLAIM_WAIT_MS;
    function attempt() {
      navigator.locks.request('moatfall-store:' + storePath, { ifAvailable: true }, function (lock) {
        if (!lock) {
          if (Date.now() < giveUp) setTimeout(attempt, CLAIM_RETRY_MS);
          else done(false);
          return null;
        }
        done(true);
        // Held for as long as the page lives.
        return new Promise(function () {});
      }).catch(function () {
        done(true);
      });
    }
    attempt();
  }

  // The database is opened while the claim is asked for (each answer takes a while on a busy page);
  // the store's record is read only once the claim is this page's.
  function claimStore() {
    var mine = null, opened = null;
    function both() {
      if (mine === null || opened === null) return;
      if (mine) return onStoresOpen(opened.err);
      console.warn('moatfall: ' + storePath + ' is in use by another page');
      fail(T.inUse);
    }
    takeStore(function (taken) {
      mine = taken;
      both();
    });
    openStores(function (err) {
      opened = { err: err };
      both();
    });
  }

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

  // Hidden (the TV's home key, another app or tab): the sound stops where it is and goes on when the
  // page shows again, and the progress is written.
  var soundHeld = false;
  function holdSound(hidden) {
    var sdl = window.Module && Module.SDL2;
    var audio = sdl && sdl.audioContext;
    if (!audio) return;
    if (hidden && audio.state === 'running') {
      soundHeld = true;
      audio.suspend();
    } else if (!hidden && soundHeld) {
      soundHeld = false;
      audio.resume();
    }
  }
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) flushStores();
    holdSound(document.hidden);
    if (started && !ended) Module.ccall('engine_visible', null, ['number'], [document.hidden ? 0 : 1]);
  });
  window.addEventListener('pagehide', flushStores);

  // The program's wasm, compiled by the page: streamed where the engine can fetch it, else (file://,
  // where older engines have no fetch, or a fetch that failed) read whole by the loader above.
  function compileProgram(imports, receive) {
    function plainRead() {
      download('moatfall.wasm', 'arraybuffer', null, function (err, bytes) {
        if (err) return fail(T.wasmFailed(err));
        WebAssembly.instantiate(bytes, imports).then(function (r) {
          receive(r.instance, r.module);
        }, function (e) {
          fail(T.wasmFailed('moatfall.wasm: ' + e));
        });
      });
    }
    if (!programFetch) return plainRead();
    WebAssembly.instantiateStreaming(programFetch, imports)
      .then(function (r) {
        receive(r.instance, r.module);
      }, function (e) {
        console.warn('moatfall: streaming the program failed (' + e + '), reading it whole');
        plainRead();
      });
  }

  // The program's download starts with the page's other downloads, not once moatfall.js is in (over
  // a slow link that script's round trip would leave the link idle). A failure is heard when it is used.
  var programFetch = null;
  function loadProgram() {
    if (window.location.protocol !== 'file:' && typeof window.fetch === 'function' &&
        typeof WebAssembly.instantiateStreaming === 'function') {
      programFetch = window.fetch('moatfall.wasm', { credentials: 'same-origin' });
      programFetch.catch(function () {});
    }
    Module.instantiateWasm = function (imports, receive) {
      compileProgram(imports, receive);
      return {};
    };
    var script = document.createElement('script');
    script.src = 'moatfall.js';
    script.onerror = function () {
      fail(T.programFailed);
    };
    document.body.appendChild(script);
  }

  // ---- Offline -------------------------------------------------------------------------------------
  // Over http(s) a service worker keeps this build's files, so an installed web app plays without a
  // network and a second visit loads nothing over it. When it holds a newer build whole, that build
  // takes over before this page loads anything more, and the page loads again from it alone. Asking
  // for the registration is quick; registering is not (on a second visit here it took 1.5 s before it
  // answered), and a worker installing fetches the whole site: both come once this page has every
  // file, so they never hold up the start or share the link with it. From file:// (a TV's
  // packaged app) there is none.
  function hasWorkers() {
    return !!navigator.serviceWorker && /^https?:$/.test(window.location.protocol);
  }
  function offlineFirst(done) {
    var workers = navigator.serviceWorker;
    // Only a worker that controls this page can hand it a newer build: without one (a first visit, a
    // fresh profile) there is nothing to ask, and asking takes a while.
    if (!hasWorkers() || !workers.getRegistration || !workers.controller) return done();
    workers.getRegistration().then(function (reg) {
      if (!reg || !reg.waiting) return done();
      workers.addEventListener('controllerchange', function () {
        window.location.reload();
      });
      reg.waiting.postMessage('take-over');
    }, function () {
      done();
    });
  }
  var registered = false;
  function keepOffline() {
    if (registered || !hasWorkers()) return;
    registered = true;
    navigator.serviceWorker.register('sw.js').then(function (reg) {
      // Each visit looks for a newer build (a registration already there is not checked by itself).
      if (reg.update) reg.update().catch(function () {});
    }, function (e) {
      console.warn('moatfall: no offline copy (' + e + ')');
    });
  }

  progress(0.02, T.loading);
  offlineFirst(function () {
    loadAssets();
    claimStore();
    loadProgram();
  });
})();
