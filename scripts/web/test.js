// Drives the browser build in Debian's headless Chromium (through playwright-core) and checks it as a
// player and the automation would: see scripts/web-test.sh. Prints one line per check and
// "N passed, N failed" at the end; screenshots go to $OUT.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');

const NATIVE = process.env.NATIVE;
const OUT = process.env.OUT;
const ONLY = process.env.ONLY ? process.env.ONLY.split(',') : null;

const { serve, launch, open } = require('./browser');
const shared = require('./checks');
const { runChecks, difference, find } = shared;
const lit = (page, file) => shared.lit(page, OUT, file);

async function waitTitle(page, title, seconds) {
  await page.waitForFunction((t) => document.title === t || document.title === 'moatfall-error', title,
    { timeout: seconds * 1000, polling: 100 });
  const now = await page.title();
  if (now !== title) throw new Error('page ended with title ' + now + ': ' + page.lines.slice(-5).join(' | '));
}

function q(params) {
  return params.map(([k, v]) => encodeURIComponent(k) + (v === undefined ? '' : '=' + encodeURIComponent(v))).join('&');
}

function native(args) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'moatfall-web-native-'));
  const dumps = {};
  const full = ['--headless', '--store', path.join(dir, 's.db')];
  for (let i = 0; i < args.length; i += 2) {
    if (args[i] === 'dump') full.push('--dump', args[i + 1] + ':' + path.join(dir, args[i + 1] + '.json'));
    else full.push('--' + args[i], args[i + 1]);
  }
  execFileSync(NATIVE, full, { stdio: ['ignore', 'ignore', 'pipe'] });
  for (const f of fs.readdirSync(dir)) {
    const m = /^(\d+)\.json$/.exec(f);
    if (m) dumps[m[1]] = JSON.parse(fs.readFileSync(path.join(dir, f), 'utf8'));
  }
  fs.rmSync(dir, { recursive: true, force: true });
  return dumps;
}

async function waitKeys(page, seconds) {
  await page.waitForFunction(() => window.moatfallTakesKeys && window.moatfallTakesKeys(), null,
    { timeout: seconds * 1000, polling: 50 });
}

// Waits until the named screen takes keys.
async function waitScreen(page, name, seconds) {
  try {
    await page.waitForFunction((n) => window.moatfallTakesKeys && window.moatfallTakesKeys() &&
      window.moatfallScreen() === n, name, { timeout: seconds * 1000, polling: 50 });
  } catch (e) {
    throw new Error('no ' + name + ' taking keys within ' + seconds + ' s (on ' + (await screen(page)) + ')');
  }
}

// Runs `action` and waits up to `ms` for the store's next commit (polling as fast as the page can);
// the commit count then, or null.
async function commitsAfter(page, action, ms) {
  const n = await page.evaluate(() => window.moatfallCommits);
  await action();
  try {
    await page.waitForFunction((c) => window.moatfallCommits > c, n, { timeout: ms, polling: 1 });
  } catch (e) {
    return null;
  }
  return page.evaluate(() => window.moatfallCommits);
}

async function press(page, key, settleMs) {
  await page.keyboard.press(key);
  await page.waitForTimeout(settleMs === undefined ? 400 : settleMs);
}

// A key the way a television's remote sends it: a real key event with only a legacy key code.
async function remoteKey(page, code, key) {
  const cdp = await page.context().newCDPSession(page);
  for (const type of ['rawKeyDown', 'keyUp'])
    await cdp.send('Input.dispatchKeyEvent', { type, windowsVirtualKeyCode: code, nativeVirtualKeyCode: code,
      key: key || 'Unidentified', code: '' });
  await cdp.detach();
}

async function screen(page) {
  return page.evaluate(() => window.moatfallScreen && window.moatfallScreen());
}

// ---- The checks ------------------------------------------------------------------------------------
// The language is pinned: a browser's follows its own (navigator.language), a process's its locale.
const BATTLE = [['lang', 'zh'], ['set', 'PassLevel=20'], ['set', 'NowSelectPass=20'], ['set', 'EnterStartSceneState=1'],
  ['now', '2026-12-23 10:00'], ['seed', '7'], ['key', '5:enter'], ['key', '10:down'], ['key', '15:enter'],
  ['key', '330:enter'], ['key', '350:enter']];

const checks = [];
let lastPage = null;
require('./browser').onPage = (page) => {
  lastPage = page;
};
function check(name, fn) {
  checks.push({ name, fn });
}

check('menus and a battle by real keys', async (ctx) => {
  // The menu chain into the battle of pass 1: OK on the main menu's start, Left to the factory's start
  // item and OK, OK on pass 1, Down to the recommendation screen's start and OK.
  const page = await open(ctx.context, ctx.base, q([['store', 'keys-' + ctx.run], ['now', '2026-12-23 10:00']]));
  await waitScreen(page, 'MainLayer', 60);
  await page.waitForTimeout(1500); // the opening picture fades out over the menu
  const menu = await lit(page, 'menu.png');
  if (menu < 0.2) throw new Error('the main menu looks blank (' + menu.toFixed(2) + ' lit)');
  // The sound output runs after the first key (headless Chromium does not hold sound back before a
  // gesture as a browser on a screen does, so only the after is seen here).
  const sound = () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  await press(page, 'Enter');
  if ((await sound()) !== 'running') throw new Error('no sound after the first key: ' + (await sound()));
  await waitScreen(page, 'FactoryLayer', 20);
  await lit(page, 'factory.png');
  await press(page, 'ArrowLeft');
  await press(page, 'Enter');
  await waitScreen(page, 'PassLayer', 20);
  await lit(page, 'passes.png');
  await press(page, 'Enter');
  await waitScreen(page, 'RecommendLayer', 20);
  await lit(page, 'recommend.png');
  await press(page, 'ArrowDown');
  await press(page, 'Enter', 0);
  await waitScreen(page, 'GameLayer', 30);
  await page.waitForTimeout(3000);
  const battle = await lit(page, 'battle.png');
  if (battle < 0.2) throw new Error('the battle looks blank (' + battle.toFixed(2) + ' lit)');
  await page.close();
});

// The game starts on the start-up packs; the rest comes after. Keys pressed before it is in wait (a
// strip says so over the screen) and then go on at the pace they came, so a player who presses OK at
// once still reaches the battle, and no screen is built without its pictures.
check('keys pressed at once while the rest of the assets is held back still reach a battle', async (ctx) => {
  const context = await ctx.browser.newContext();
  let rest = null;
  await context.route('**/assets-rest.pack', async (route) => {
    rest = Date.now();
    await new Promise((r) => setTimeout(r, 6000));
    await route.continue();
  });
  const page = await open(context, ctx.base, q([['store', 'held-' + ctx.run], ['now', '2026-12-23 10:00']]));
  await waitScreen(page, 'MainLayer', 60);
  if (rest === null) throw new Error('the game took keys before the rest of the assets was asked for');
  // The chain of the first check, pressed as quickly as a player who knows it: the factory, its start
  // item, pass 1, the recommendation screen's start.
  for (const key of ['Enter', 'ArrowLeft', 'Enter', 'Enter', 'ArrowDown', 'Enter']) await press(page, key, 300);
  const waiting = await page.evaluate(() => [window.moatfallScreen(), !document.getElementById('loading').hidden]);
  await page.screenshot({ path: path.join(OUT, 'keys-waiting.png') });
  if (Date.now() - rest < 5500 && (waiting[0] !== 'MainLayer' || !waiting[1]))
    throw new Error('while the rest is held back the keys went on or nothing says why: ' + JSON.stringify(waiting));
  await waitScreen(page, 'GameLayer', 60);
  await page.waitForTimeout(3000);
  const battle = await lit(page, 'battle-after-waiting.png');
  if (battle < 0.2) throw new Error('the battle looks blank (' + battle.toFixed(2) + ' lit)');
  const missing = page.lines.filter((l) => /not found|placeholder/.test(l));
  if (missing.length) throw new Error('pictures missing: ' + missing.slice(0, 3).join(' | '));
  if (!(await page.isHidden('#loading'))) throw new Error('the waiting strip stayed up');
  await page.close();
  await context.close();
});

// The game starts before the late start-up pack (the pictures its start loads only asynchronously, the
// battle's atlases) is in; the loading screen stays until every one of them has come and been decoded.
// Held back 5 s here: keys and chords of keys pressed meanwhile are ignored as on any loading screen,
// and then the main menu and a battle show with no picture missing.
check('the late start-up pack held back: the loading screen waits for it, then a battle', async (ctx) => {
  const context = await ctx.browser.newContext();
  const HOLD = 5000;
  let asked = null, released = null;
  await context.route('**/assets-start-late.pack', async (route) => {
    asked = Date.now();
    await new Promise((r) => setTimeout(r, HOLD));
    released = Date.now();
    await route.continue();
  });
  const page = await open(context, ctx.base, q([['store', 'late-' + ctx.run], ['now', '2026-12-23 10:00']]));
  await page.waitForFunction(() => window.Module && Module.calledRun && Module.filesArriving &&
    Object.keys(Module.filesArriving).length > 0, null, { timeout: 60000, polling: 20 });
  // Keys, chords and a key held over frames, until shortly before the pack comes (a key pressed once it
  // is in acts, as it should): past the first screen's opening picture (3 s), after which it would
  // take keys under the loading screen.
  const loadingUp = () => page.evaluate(() => {
    const scene = window.moatfallScene();
    return !document.getElementById('loading').hidden && !!scene &&
      scene.children.some((c) => c.name === 'LoadLayer');
  });
  let presses = 0;
  while (released === null) {
    if (!(await loadingUp()) && released === null) throw new Error('the loading screen went before the late pack came');
    if (Date.now() > asked + HOLD - 1000) {
      await page.waitForTimeout(50);
      continue;
    }
    const step = presses++ % 3;
    if (step === 0) await press(page, 'Enter', 100);
    if (step === 1) {
      await page.keyboard.down('ArrowDown');
      await page.keyboard.down('Enter');
      await page.waitForTimeout(80);
      await page.keyboard.up('Enter');
      await page.keyboard.up('ArrowDown');
    }
    if (step === 2) {
      await page.keyboard.down('ArrowLeft');
      await page.waitForTimeout(250);
      await page.keyboard.up('ArrowLeft');
    }
  }
  await waitScreen(page, 'MainLayer', 60);
  if (!(await page.isHidden('#loading'))) throw new Error('the main menu takes keys under the loading screen');
  await page.waitForTimeout(1500);
  if ((await screen(page)) !== 'MainLayer') throw new Error('a key pressed while loading led to ' + (await screen(page)));
  const menu = await lit(page, 'late-menu.png');
  if (menu < 0.2) throw new Error('the main menu looks blank (' + menu.toFixed(2) + ' lit)');
  for (const key of ['Enter', 'ArrowLeft', 'Enter', 'Enter', 'ArrowDown', 'Enter']) await press(page, key, 300);
  await waitScreen(page, 'GameLayer', 60);
  await page.waitForTimeout(3000);
  const battle = await lit(page, 'late-battle.png');
  if (battle < 0.2) throw new Error('the battle looks blank (' + battle.toFixed(2) + ' lit)');
  const missing = page.lines.filter((l) => /not found|placeholder/.test(l));
  if (missing.length) throw new Error('pictures missing: ' + missing.slice(0, 3).join(' | '));
  await page.close();
  await context.close();
});

// A key pressed while the loading screen is up is ignored, as natively, also while the rest of the
// assets is held back: kept with the held keys it would open a screen seconds later.
check('a key pressed on the loading screen is ignored while the rest of the assets is held back', async (ctx) => {
  const context = await ctx.browser.newContext();
  await context.route('**/assets-rest.pack', async (route) => {
    await new Promise((r) => setTimeout(r, 4000));
    await route.continue();
  });
  const page = await open(context, ctx.base, q([['store', 'early-' + ctx.run], ['now', '2026-12-23 10:00']]));
  // OK the moment the game runs, before its first screen takes keys.
  const pressed = await page.evaluate(() => new Promise((resolve) => {
    const tick = () => {
      if (!(window.Module && Module.calledRun)) return setTimeout(tick, 1);
      if (window.moatfallTakesKeys()) return resolve(false);
      for (const type of ['keydown', 'keyup'])
        window.dispatchEvent(new KeyboardEvent(type, { key: 'Enter', keyCode: 13, bubbles: true }));
      resolve(true);
    };
    tick();
  }));
  if (!pressed) throw new Error('the main menu took keys before the page could press one');
  await waitScreen(page, 'MainLayer', 60);
  await page.waitForFunction(() => !Module.assetsArriving, null, { timeout: 60000, polling: 50 });
  await page.waitForTimeout(1500);
  const now = await screen(page);
  if (now !== 'MainLayer') throw new Error('the key pressed on the loading screen led to ' + now);
  await page.close();
  await context.close();
});

// Over a slow link, with the packs sent compressed (brotli, so with no total length), the loading bar
// and the strip over a key that waits for the rest still count up, rather than stand at 0 % as if
// nothing came.
check('the loading bar and the waiting strip count up over a slow link with compressed packs', async (ctx) => {
  const context = await ctx.browser.newContext();
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions',
    { offline: false, latency: 20, downloadThroughput: 5e6 / 8, uploadThroughput: 5e6 / 8 });
  const seen = { start: new Set(), rest: new Set() };
  let compressed = false;
  page.on('response', (r) => {
    if (/assets-rest\.pack$/.test(r.url()) && r.headers()['content-encoding'] === 'br') compressed = true;
  });
  await page.goto(ctx.base + '/?' + q([['store', 'slow-' + ctx.run], ['now', '2026-12-23 10:00']]));
  const percent = () => page.evaluate(() => {
    const m = /(\d+)\s*%/.exec(document.getElementById('status').textContent);
    return document.getElementById('loading').hidden || !m ? null : Number(m[1]);
  });
  for (let i = 0; i < 600 && !(await page.evaluate(() => window.moatfallTakesKeys && window.moatfallTakesKeys())); i++) {
    const p = await percent();
    if (p !== null) seen.start.add(p);
    await page.waitForTimeout(50);
  }
  await page.keyboard.press('Enter');
  for (let i = 0; i < 600 && (await page.evaluate(() => Module.assetsArriving)); i++) {
    const p = await percent();
    if (p !== null) seen.rest.add(p);
    await page.waitForTimeout(50);
  }
  await cdp.detach();
  if (!compressed) throw new Error('the rest was not sent compressed');
  for (const [what, values] of Object.entries(seen)) {
    const between = [...values].filter((p) => p > 0 && p < 100);
    if (between.length < 2) throw new Error(what + ': the bar stood still at ' + JSON.stringify([...values]));
  }
  await waitScreen(page, 'FactoryLayer', 30);
  await page.close();
  await context.close();
});

// Both packs that come while the game runs: the rest (read whole) and the late start-up pack (read as
// it comes, each file handed over as soon as it is in).
check('a rest or a late start-up pack that is missing, damaged, cut off or stalled is said on the page', async (ctx) => {
  const cases = [
    ['missing', (route) => route.fulfill({ status: 404, body: 'not found' }), ': 404'],
    ['damaged', (route) => route.fulfill({ status: 200, body: Buffer.alloc(1000) }), null],
    ['cut off', (route) => route.abort('connectionreset'), ': the download failed'],
    // A link gone dead without closing: nothing ever comes.
    ['stalled', () => {}, ': nothing came for 20 s'],
  ];
  const checked = [];
  for (const pack of ['assets-rest.pack', 'assets-start-late.pack']) {
    for (const [what, answer, after] of cases) {
      const context = await ctx.browser.newContext();
      await context.route('**/' + pack, answer);
      const page = await open(context, ctx.base, q([['store', 'fault-' + checked.length + '-' + ctx.run]]));
      checked.push(pack + ' ' + what);
      await page.waitForFunction(() => document.title === 'moatfall-error', null, { timeout: 60000, polling: 100 });
      const text = (await page.textContent('#message')).trim();
      const words = after === null ? 'the pack is damaged' : pack + after;
      if (!/could not load its assets/.test(text) || text.indexOf(words) < 0)
        throw new Error(pack + ', ' + what + ': the page says ' + JSON.stringify(text));
      await page.close();
      await context.close();
    }
  }
});

check('dumps equal native headless on a battle with a tank', async (ctx) => {
  const frames = 900;
  const opts = BATTLE.concat([['frames', String(frames)], ['dump', '340'], ['dump', String(frames)]]);
  const page = await open(ctx.context, ctx.base, q(opts.concat([['store', 'dump-' + ctx.run], ['mute']])));
  await waitTitle(page, 'moatfall-done', 120);
  const want = native([].concat(...opts.filter(([k]) => k !== 'store')));
  for (const f of ['340', String(frames)]) {
    if (!page.dumps[f]) throw new Error('no dump of frame ' + f + ' on the console');
    const d = difference(page.dumps[f], want[f]);
    if (d) throw new Error('frame ' + f + ' differs from native headless at ' + d);
  }
  const layer = find(page.dumps[String(frames)].scene, 'GameLayer');
  if (!layer || !layer.fields.mGameRunning || !find(layer, 'Tank-0'))
    throw new Error('the dump is not of a running battle with a tank');
  await page.close();
});

check('a purchase is kept across a reload, and across a reload right after it', async (ctx) => {
  // The factory: OK on the main menu leads there; OK on its first tank buys an upgrade with the
  // diamonds given. The purchase is read back from the store in a dump after each reload.
  const store = 'buy-' + ctx.run;
  const base = [['store', store], ['now', '2026-12-23 10:00']];
  // The first load gives diamonds (a --set writes them at every start, so later loads go without it).
  let page = await open(ctx.context, ctx.base, q(base.concat([['set', 'DiamondAmount=5000']])));
  await waitScreen(page, 'MainLayer', 60);
  const before = await page.evaluate(() => window.moatfallStore());
  await press(page, 'Enter');
  await waitScreen(page, 'FactoryLayer', 20);
  // The factory's first OK chooses, the second buys: OK until a commit happens.
  for (let i = 0; i < 3 && (await commitsAfter(page, () => press(page, 'Enter', 0), 1500)) === null; i++);
  await page.waitForTimeout(500);
  const bought = await page.evaluate(() => window.moatfallStore());
  if (bought.DiamondAmount === undefined || bought.DiamondAmount >= 5000)
    throw new Error('no purchase happened: ' + JSON.stringify(bought) + ' (before ' + JSON.stringify(before) + ')');
  await page.goto(ctx.base + '/?' + q(base));
  await waitScreen(page, 'MainLayer', 60);
  if (!(await page.evaluate(() => window.moatfallStoreKept()))) throw new Error('the store is not kept');
  let after = await page.evaluate(() => window.moatfallStore());
  let d = difference(after, bought);
  if (d) throw new Error('after a reload the store differs: ' + d);
  // Again, reloading the moment the purchase's commit has happened.
  await press(page, 'Enter');
  await waitScreen(page, 'FactoryLayer', 20);
  await press(page, 'Enter', 1000);
  if ((await commitsAfter(page, () => page.keyboard.press('Enter'), 5000)) === null)
    throw new Error('the second OK in the factory bought nothing');
  const bought2 = await page.evaluate(() => window.moatfallStore());
  await page.reload();
  await waitScreen(page, 'MainLayer', 60);
  after = await page.evaluate(() => window.moatfallStore());
  d = difference(after, bought2);
  if (d) throw new Error('after a reload right after the purchase the store differs: ' + d);
  if (bought2.DiamondAmount >= bought.DiamondAmount) throw new Error('the second purchase cost nothing');
  await page.close();
});

check('the remotes\' Back key codes act as Back and never leave the page', async (ctx) => {
  const page = await open(ctx.context, ctx.base, q([['store', 'back-' + ctx.run], ['now', '2026-12-23 10:00']]));
  await waitScreen(page, 'MainLayer', 60);
  const url = page.url();
  for (const [code, key] of [[461, 'Unidentified'], [10009, 'XF86Back'], [166, 'BrowserBack']]) {
    await press(page, 'Enter');
    await waitScreen(page, 'FactoryLayer', 20);
    await remoteKey(page, code, key);
    try {
      await waitScreen(page, 'MainLayer', 10);
    } catch (e) {
      throw new Error('key code ' + code + ' did not go back to the main menu: ' + e.message);
    }
  }
  // Back on the main menu, and the browser's own Back, leave the page where it is (a mark set in
  // the page now would be gone after any load).
  await page.evaluate(() => { window.stillThisPage = true; });
  await remoteKey(page, 461, 'Unidentified');
  await page.waitForTimeout(500);
  await lit(page, 'back.png');
  await page.evaluate(() => window.history.back());
  await page.waitForTimeout(500);
  await remoteKey(page, 10009, 'XF86Back');
  await page.waitForTimeout(500);
  if (page.url() !== url || !(await page.evaluate(() => window.stillThisPage === true)))
    throw new Error('the page was left (now at ' + page.url() + ')');
  if (!(await page.evaluate(() => window.moatfallScreen() !== null))) throw new Error('the game is gone');
  await page.close();
});

check('a second page on the same store is refused, and changes nothing', async (ctx) => {
  const store = 'twice-' + ctx.run;
  const first = await open(ctx.context, ctx.base, q([['store', store], ['now', '2026-12-23 10:00']]));
  await waitScreen(first, 'MainLayer', 60);
  const before = await first.evaluate(() => window.moatfallStore());
  const second = await open(ctx.context, ctx.base, q([['store', store], ['now', '2026-12-23 10:00'],
    ['set', 'DiamondAmount=1']]));
  await second.waitForSelector('#message:not([hidden])', { timeout: 20000 });
  const text = await second.textContent('#message');
  if (!/another tab/.test(text)) throw new Error('message: ' + text);
  await second.screenshot({ path: path.join(OUT, 'twice.png') });
  await second.close();
  const d = difference(await first.evaluate(() => window.moatfallStore()), before);
  if (d) throw new Error('the refused page changed the store: ' + d);
  await first.close();
});

// The main menu taking keys, or the words of the page's message if it ended on one instead.
async function playing(page, how) {
  try {
    await page.waitForFunction(() => document.title === 'moatfall-error' ||
      (window.moatfallTakesKeys && window.moatfallTakesKeys() && window.moatfallScreen() === 'MainLayer'),
    null, { timeout: 60000, polling: 50 });
  } catch (e) {
    throw new Error(how + ': no main menu within 60 s');
  }
  if ((await page.title()) === 'moatfall-error')
    throw new Error(how + ' ended on the message ' + JSON.stringify(await page.textContent('#message')));
}

check('a reload or a reopen at once keeps playing on the same progress; a second tab is refused', async (ctx) => {
  // The player's own store (no address) and a named one. A page going away lets go of its store a
  // moment after it is gone, so the next page must not take that for a second copy.
  for (const query of ['', q([['store', 'reopen-' + ctx.run], ['set', 'DiamondAmount=777']])]) {
    const label = query ? 'a named store' : 'the player\'s store';
    const again = query ? q([['store', 'reopen-' + ctx.run]]) : '';
    let page = await open(ctx.context, ctx.base, query);
    await playing(page, label + ', first page');
    if (query !== again) {
      await page.close();
      page = await open(ctx.context, ctx.base, again);
      await playing(page, label + ', its first page');
    }
    await page.waitForTimeout(1000); // what the game writes as it starts
    const before = await page.evaluate(() => window.moatfallStore());
    for (let i = 0; i < 2; i++) {
      await page.reload();
      await playing(page, label + ', reload ' + (i + 1));
      // Opened while the last one is still closing, as a relaunch right after leaving is.
      const closing = page.close();
      page = await open(ctx.context, ctx.base, again);
      await closing;
      await playing(page, label + ', reopened at once ' + (i + 1));
      const d = difference(await page.evaluate(() => window.moatfallStore()), before);
      if (d) throw new Error(label + ': the reopened page plays on other progress: ' + d);
    }
    // A page still letting go for most of a second, held here by hand so that it is sure to be seen.
    await page.close();
    const going = await ctx.context.newPage();
    await going.goto(ctx.base + '/assets.json');
    await going.evaluate((name) => new Promise((taken) => navigator.locks.request(name, () => {
      taken();
      return new Promise((gone) => setTimeout(gone, 800));
    })), 'moatfall-store:' + (query ? '/automation/reopen-' + ctx.run + '.db' : '/progress/moatfall.db'));
    page = await open(ctx.context, ctx.base, again);
    await playing(page, label + ', opened while the last page let go');
    await going.close();
    const second = await open(ctx.context, ctx.base, again);
    await second.waitForSelector('#message:not([hidden])', { timeout: 20000 });
    const text = (await second.textContent('#message')).trim();
    if (!/another tab/.test(text) || (await second.title()) !== 'moatfall-error')
      throw new Error(label + ': a second tab is not refused in words: ' + JSON.stringify(text));
    await second.close();
    // The first tab plays on, and a tab opened after it closed plays.
    if (!(await page.evaluate(() => window.moatfallTakesKeys()))) throw new Error(label + ': the first tab stopped');
    await page.close();
    page = await open(ctx.context, ctx.base, again);
    await playing(page, label + ', opened after the second tab');
    await page.close();
  }
});

check('a store IndexedDB cannot keep is said, and the game plays', async (ctx) => {
  const context = await ctx.browser.newContext();
  await context.addInitScript(() => {
    Object.defineProperty(window, 'indexedDB', { get() { throw new Error('SecurityError'); } });
  });
  const page = await open(context, ctx.base, q([['store', 'none'], ['now', '2026-12-23 10:00']]));
  await waitScreen(page, 'MainLayer', 60);
  if (!page.lines.some((l) => /progress cannot be kept/.test(l)))
    throw new Error('no word of the store that cannot be kept: ' + page.lines.slice(-5).join(' | '));
  if (await page.evaluate(() => window.moatfallStoreKept()))
    throw new Error('the game believes its progress is kept');
  await lit(page, 'unkept.png');
  // The player is told on screen, as on the desktop: the tip rises once the menu's opening picture has
  // gone (about 3 s; frame 200 of a scripted run, as natively). One page holds a store at a time.
  await page.waitForTimeout(3300);
  await lit(page, 'unkept-tip.png');
  await page.close();
  const told = await open(context, ctx.base, q([['store', 'none'], ['now', '2026-12-23 10:00'],
    ['frames', '200'], ['dump', '200'], ['mute']]));
  await waitTitle(told, 'moatfall-done', 60);
  if (!told.dumps['200'] || !find(told.dumps['200'].scene, 'SaveFailedTip'))
    throw new Error('no tip on screen saying the progress cannot be kept');
  await context.close();
});

check('a browser without WebGL gets a clear message', async (ctx) => {
  const browser = await launch(['--disable-webgl']);
  const page = await open(browser, ctx.base, '');
  await page.waitForSelector('#message:not([hidden])', { timeout: 10000 });
  const text = await page.textContent('#message');
  if (!/WebGL/.test(text)) throw new Error('message without WebGL: ' + text);
  await page.screenshot({ path: path.join(OUT, 'no-webgl.png') });
  await browser.close();
});

check('a browser without WebAssembly gets a clear message', async (ctx) => {
  const context = await ctx.browser.newContext();
  await context.addInitScript(() => {
    delete window.WebAssembly;
  });
  const page = await open(context, ctx.base, '');
  await page.waitForSelector('#message:not([hidden])', { timeout: 10000 });
  const text = await page.textContent('#message');
  if (!/WebAssembly/.test(text)) throw new Error('message without WebAssembly: ' + text);
  await context.close();
});

// The page's refusal of an address: its one line, and the error title (the page never starts the game).
async function refusal(page) {
  try {
    await page.waitForSelector('#message:not([hidden])', { timeout: 10000 });
  } catch (e) {
    throw new Error('no message within 10 s; the page shows "' + (await page.textContent('#status')) + '"');
  }
  const text = await page.textContent('#message');
  if (/\n/.test(text.trim())) throw new Error('the refusal is not one line: ' + JSON.stringify(text));
  if ((await page.title()) !== 'moatfall-error') throw new Error('title ' + (await page.title()) + ' for: ' + text);
  return text;
}

check('a bad option or a malformed escape in the address is refused in one line', async (ctx) => {
  const cases = [
    ['store=../x', /store/],
    ['seed=%', /escape/],
    ['store=a&key=%ZZ', /escape/],
    ['%=1', /escape/],
    ['store=a&frames=%FF', /escape/],
    ['lang=fr', /lang/],
    ['store=a&store=b', /twice/],
  ];
  for (const [query, want] of cases) {
    const page = await open(ctx.context, ctx.base, query);
    const text = await refusal(page).catch((e) => { throw new Error('?' + query + ': ' + e.message); });
    if (!want.test(text)) throw new Error('?' + query + ': message ' + JSON.stringify(text));
    await page.close();
  }
});

// The IndexedDB record of a store file, as bytes (null when there is none), read in a page of the site.
function idbGet(page, key) {
  return page.evaluate((k) => new Promise((resolve, reject) => {
    const req = indexedDB.open('moatfall', 1);
    req.onupgradeneeded = () => req.result.createObjectStore('stores');
    req.onsuccess = () => {
      const get = req.result.transaction('stores').objectStore('stores').get(k);
      get.onsuccess = () => { resolve(get.result ? Array.from(new Uint8Array(get.result)) : null); req.result.close(); };
      get.onerror = () => reject(get.error);
    };
    req.onerror = () => reject(req.error);
  }), key);
}
function idbPut(page, key, bytes) {
  return page.evaluate(([k, b]) => new Promise((resolve, reject) => {
    const req = indexedDB.open('moatfall', 1);
    req.onupgradeneeded = () => req.result.createObjectStore('stores');
    req.onsuccess = () => {
      const tx = req.result.transaction('stores', 'readwrite');
      tx.objectStore('stores').put(new Uint8Array(b).buffer, k);
      tx.oncomplete = () => { req.result.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
    req.onerror = () => reject(req.error);
  }), [key, bytes]);
}

check('no address changes the player\'s own progress', async (ctx) => {
  // The player's store: one with progress, made on a store of the tests' own and put in its place.
  const made = 'player-' + ctx.run;
  let page = await open(ctx.context, ctx.base, q([['store', made], ['now', '2026-12-23 10:00'],
    ['set', 'DiamondAmount=4471'], ['set', 'PassLevel=9'], ['set', 'TankState-3=true']]));
  await waitScreen(page, 'MainLayer', 60);
  await page.close();
  const helper = await open(ctx.context, ctx.base, 'store=' + made + '&lang=zh&mute');
  await waitScreen(helper, 'MainLayer', 60);
  const progress = await idbGet(helper, '/automation/' + made + '.db');
  if (!progress) throw new Error('the tests\' store was not kept');
  await idbPut(helper, '/progress/moatfall.db', progress);
  await helper.close();
  // Links a stranger could send: each is refused in one line, or plays on a store of its own.
  const links = [
    [[['set', 'DiamondAmount=0'], ['set', 'PassLevel=1'], ['set', 'TankState-3=false']], 'refused'],
    [[['now', '2026-12-24 10:00']], 'refused'],
    [[['key', '200:enter'], ['key', '260:enter'], ['key', '300:enter']], 'refused'],
    [[['seed', '5']], 'refused'],
    [[['frames', '100']], 'refused'],
    [[['dump', '100']], 'refused'],
    [[['headless']], 'refused'],
    [[['store', 'moatfall'], ['set', 'PassLevel=1'], ['set', 'TankState-3=false'], ['frames', '60'],
      ['dump', '60'], ['mute']], 'its own'],
  ];
  for (const [link, outcome] of links) {
    page = await open(ctx.context, ctx.base, q(link));
    if (outcome === 'refused') {
      const text = await refusal(page).catch((e) => { throw new Error('?' + q(link) + ': ' + e.message); });
      if (!/store=/.test(text)) throw new Error('?' + q(link) + ': message ' + JSON.stringify(text));
    } else {
      await waitTitle(page, 'moatfall-done', 60);
      const d = page.dumps['60'];
      if (!d || d.store.PassLevel !== 1 || d.store['TankState-3'] !== false)
        throw new Error('?' + q(link) + ' did not play on a store of its own: ' + JSON.stringify(d && d.store));
    }
    await page.close();
  }
  page = await open(ctx.context, ctx.base, 'store=' + made + '&mute');
  await waitScreen(page, 'MainLayer', 60);
  const after = await idbGet(page, '/progress/moatfall.db');
  if (!after || Buffer.compare(Buffer.from(after), Buffer.from(progress)) !== 0)
    throw new Error('the player\'s store was changed by an address');
  await page.close();
});

check('the page speaks the language the game will speak', async (ctx) => {
  const cases = [
    ['zh-CN', '', 'zh', /正在加载/],
    ['en-US', '', 'en', /Loading/],
    ['zh-CN', 'lang=en', 'en', /Loading/],
    ['fr-FR', '', 'zh', /正在加载/],
  ];
  for (const [locale, query, want, loadingText] of cases) {
    const context = await ctx.browser.newContext({ locale });
    // The pack held back a while, so that the loading screen can be read.
    await context.route('**/assets-start.pack', async (route) => {
      await new Promise((r) => setTimeout(r, 1500));
      await route.continue();
    });
    const name = locale + (query ? '?' + query : '');
    const page = await open(context, ctx.base, query ? query + '&mute' : 'mute');
    await page.waitForTimeout(500);
    const htmlLang = await page.evaluate(() => document.documentElement.lang);
    const status = await page.textContent('#status');
    await page.screenshot({ path: path.join(OUT, 'loading-' + name.replace(/\W/g, '-') + '.png') });
    if (htmlLang.split('-')[0] !== want || !loadingText.test(status))
      throw new Error(name + ': <html lang="' + htmlLang + '">, loading "' + status + '"');
    await waitScreen(page, 'MainLayer', 60);
    const game = await page.evaluate(() => window.moatfallLanguage());
    if (game !== want) throw new Error(name + ': the page speaks ' + want + ', the game ' + game);
    await page.close();
    // Its messages too.
    const refused = await open(context, ctx.base, (query ? query + '&' : '') + 'store=../x');
    const text = await refusal(refused);
    if (/[\u4e00-\u9fff]/.test(text) !== (want === 'zh')) throw new Error(name + ': refusal ' + JSON.stringify(text));
    await context.close();
  }
});

check('a headless page plays as the headless game, and a fault stops it readably', async (ctx) => {
  const opts = BATTLE.concat([['frames', '400'], ['dump', '400']]);
  let page = await open(ctx.context, ctx.base, q(opts.concat([['headless'], ['store', 'headless-' + ctx.run],
    ['mute']])));
  await waitTitle(page, 'moatfall-done', 120);
  const want = native([].concat(...opts));
  const d = page.dumps['400'] ? difference(page.dumps['400'], want['400']) : 'no dump of frame 400';
  if (d) throw new Error('the headless page differs from native headless at ' + d);
  await page.close();
  // A fault thrown from inside the game's frame: a bare number (what a C++ exception is to the runtime)
  // and a script error; either way the page says so in words, with the error title.
  for (const [name, fault] of [['a number', 'throw 5246576'], ['an error', 'throw new Error("the hook broke")']]) {
    page = await open(ctx.context, ctx.base, q([['store', 'fault-' + ctx.run], ['now', '2026-12-23 10:00'],
      ['set', 'DiamondAmount=5000'], ['mute']]));
    await waitScreen(page, 'MainLayer', 60);
    await page.evaluate((f) => { Module.storeCommitted = new Function(f); }, fault);
    await press(page, 'Enter');
    for (let i = 0; i < 3 && (await page.title()) !== 'moatfall-error'; i++) await press(page, 'Enter', 1000);
    if ((await page.title()) !== 'moatfall-error') throw new Error(name + ': the page did not stop');
    const text = await page.textContent('#message');
    if (!/stopped/.test(text) || /^\D*\d+\D*$/.test(text)) throw new Error(name + ': message ' + JSON.stringify(text));
    await page.close();
  }
});

// The main menu as it shows most often (its arrows blink), as a hash of the canvas's screenshot.
async function usualScreen(page, shots) {
  const seen = {};
  for (let i = 0; i < shots; i++) {
    const png = await page.locator('#canvas').screenshot();
    const h = require('crypto').createHash('sha1').update(png).digest('hex');
    seen[h] = (seen[h] || 0) + 1;
    await page.waitForTimeout(100);
  }
  return Object.keys(seen).sort((a, b) => seen[b] - seen[a])[0];
}

check('pictures the browser decodes show exactly as the game decodes them, and old engines decode as before', async (ctx) => {
  // [what the engine has, what the page must do]: decode in the browser, or leave the pictures to the
  // game (a browser without createImageBitmap, and one that ignores its options and so premultiplies
  // alpha, which the page's first check must catch).
  const cases = [
    ['createImageBitmap with options', true, null],
    ['no createImageBitmap', false, () => { window.createImageBitmap = undefined; }],
    ['options ignored', false, () => {
      const plain = window.createImageBitmap;
      window.createImageBitmap = function (what) { return plain.call(window, what); };
    }],
  ];
  let want = null;
  for (const [name, browserDecodes, init] of cases) {
    const context = await ctx.browser.newContext();
    if (init) await context.addInitScript(init);
    const page = await open(context, ctx.base, q([['lang', 'zh'], ['store', 'pictures-' + ctx.run], ['mute']]));
    await waitScreen(page, 'MainLayer', 60);
    const taken = await page.evaluate(() => window.browserPictures ? window.browserPictures.taken : 0);
    if (browserDecodes !== taken > 0) throw new Error(name + ': the browser decoded ' + taken + ' pictures');
    // Every picture of the site, through the page's decoder as the game takes it, against the game's
    // own decoder (once all of the site's packs are in).
    if (browserDecodes) await page.waitForFunction(() => !Module.assetsArriving, null, { timeout: 60000 });
    const differ = browserDecodes && await page.evaluate(() => new Promise((resolve) => {
      const files = [];
      const walk = (dir) => Object.keys(FS.lookupPath(dir).node.contents).forEach((name) => {
        const p = dir + '/' + name;
        if (FS.isDir(FS.stat(p).mode)) walk(p);
        else if (/\.(png|jpg)$/.test(p)) files.push(p);
      });
      walk('/assets');
      const pictures = window.browserPictures, wrong = [];
      if (!pictures) return resolve(null);
      files.forEach((f) => pictures.expect(f));
      const compare = () => {
        if (!files.every((f) => pictures.ready(f))) return setTimeout(compare, 20);
        for (const f of files) {
          const own = Module.ccall('engine_picture_hash', 'number', ['string'], [f]) >>> 0;
          const taken = pictures.take(f);
          let h = 0x811c9dc5;
          if (taken) {
            const rows = new Uint8Array(taken[1] * taken[2] * 4 + 1);
            if (pictures.rows(taken[0], rows, 1))
              for (let i = 1; i < rows.length; i++) h = Math.imul(h ^ rows[i], 0x01000193) >>> 0;
            pictures.release(taken[0]);
          }
          if (!taken || h !== own) wrong.push(f);
        }
        resolve([files.length, wrong]);
      };
      compare();
    }));
    if (browserDecodes && (!differ || differ[0] < 100 || differ[1].length))
      throw new Error(name + ': pictures the browser decodes otherwise: ' + JSON.stringify(differ));
    const shot = await usualScreen(page, 12);
    if (!browserDecodes && (await lit(page, 'pictures-by-the-game.png')) < 0.3) throw new Error(name + ': a dark main menu');
    if (want === null) want = shot;
    else if (shot !== want) throw new Error(name + ': the main menu differs from the one drawn from the browser\'s pictures');
    await context.close();
  }
});

check('pictures the game\'s decoder refuses or reads otherwise are the game\'s to decode, as natively', async (ctx) => {
  const page = await open(ctx.context, ctx.base, q([['store', 'png-kinds-' + ctx.run], ['mute']]));
  await waitScreen(page, 'MainLayer', 60);
  await shared.picturesAsNatively(page, NATIVE);
  await page.close();
});

check('the server sends a brotli copy in place of its file only when the copy is not older', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'moatfall-web-br-'));
  const server = await serve(dir);
  // What a browser that takes brotli gets for the file: the copy's words or the file's.
  const get = (name) => new Promise((resolve, reject) => {
    require('http').get({ host: '127.0.0.1', port: server.address().port, path: '/' + name,
      headers: { 'Accept-Encoding': 'gzip, deflate, br' } }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => {
        const body = Buffer.concat(parts);
        resolve(res.headers['content-encoding'] === 'br' ? require('zlib').brotliDecompressSync(body).toString()
          : body.toString());
      });
    }).on('error', reject);
  });
  const base = Math.floor(Date.now() / 1000) - 100;
  const write = (name, text, when) => {
    const file = path.join(dir, name);
    fs.writeFileSync(file, name.endsWith('.br') ? require('zlib').brotliCompressSync(text) : text);
    fs.utimesSync(file, base + when, base + when);
  };
  // [what, when the file was written, when its copy was (seconds), what is sent]
  const cases = [
    ['a copy brotli wrote from its file (the file\'s time cut to the second)', 0.4, 0, 'copy'],
    ['a copy written after its file', 0, 30, 'copy'],
    ['a file written again after its copy', 30, 0, 'file'],
  ];
  try {
    for (const [i, [what, fileTime, copyTime, sent]] of cases.entries()) {
      write('f' + i + '.js', 'file', fileTime);
      write('f' + i + '.js.br', 'copy', copyTime);
      const got = await get('f' + i + '.js');
      if (got !== sent) throw new Error(what + ': the server sent the ' + got + ', not the ' + sent);
    }
  } finally {
    server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

check('a commit IndexedDB refuses is told at once, and at the next screen', async (ctx) => {
  const page = await open(ctx.context, ctx.base, q([['store', 'refuse-' + ctx.run], ['now', '2026-12-23 10:00'],
    ['set', 'DiamondAmount=5000'], ['mute']]));
  await waitScreen(page, 'MainLayer', 60);
  await page.waitForTimeout(3500); // the menu's opening picture has gone: a tip would rise on it now
  // From now on every copy is aborted after it was handed over (the failure arrives later, as a full
  // quota's does).
  await page.evaluate(() => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function () {
      const r = put.apply(this, arguments);
      this.transaction.abort();
      return r;
    };
  });
  if (!(await page.evaluate(() => window.moatfallStoreKept()))) throw new Error('the store was not kept to begin with');
  await press(page, 'Enter');
  await waitScreen(page, 'FactoryLayer', 20);
  for (let i = 0; i < 3 && (await commitsAfter(page, () => press(page, 'Enter', 0), 1500)) === null; i++);
  try {
    await page.waitForFunction(() => !window.moatfallStoreKept(), null, { timeout: 2000, polling: 50 });
  } catch (e) {
    throw new Error('after a refused copy the game still reports its progress as kept');
  }
  await press(page, 'Escape');
  await waitScreen(page, 'MainLayer', 20);
  await page.waitForTimeout(500);
  if (!find(await page.evaluate(() => window.moatfallScene()), 'SaveFailedTip'))
    throw new Error('no tip at the next screen saying the progress is not kept');
  await lit(page, 'refused-copy.png');
  await page.close();
});

check('a damaged store is kept aside in IndexedDB and the player is told', async (ctx) => {
  const store = 'damaged-' + ctx.run;
  const record = '/automation/' + store + '.db';
  let page = await open(ctx.context, ctx.base, q([['store', store], ['now', '2026-12-23 10:00'], ['mute']]));
  await waitScreen(page, 'MainLayer', 60);
  await page.close();
  const damaged = Array.from(Buffer.from('this is no database, but the player\'s one copy '.repeat(90)));
  page = await open(ctx.context, ctx.base, 'store=x-' + ctx.run + '&mute');
  await idbPut(page, record, damaged);
  await page.close();
  page = await open(ctx.context, ctx.base, q([['store', store], ['now', '2026-12-23 10:00'], ['mute']]));
  await waitScreen(page, 'MainLayer', 60);
  await page.waitForSelector('#notice:not([hidden])', { timeout: 5000 }).catch(() => {
    throw new Error('the player is not told that the store was kept aside');
  });
  const text = await page.textContent('#notice');
  if (!text.includes(store + '.db.corrupt-1')) throw new Error('notice: ' + text);
  await lit(page, 'kept-aside.png');
  await page.close();
  // After the tab is gone, the damaged copy is still there, byte for byte, and the game plays afresh.
  page = await open(ctx.context, ctx.base, q([['store', store], ['now', '2026-12-23 10:00'], ['mute']]));
  await waitScreen(page, 'MainLayer', 60);
  const aside = await idbGet(page, record + '.corrupt-1');
  if (!aside || Buffer.compare(Buffer.from(aside), Buffer.from(damaged)) !== 0)
    throw new Error('the damaged store is not kept in IndexedDB');
  if (!(await page.isHidden('#notice'))) throw new Error('a notice again on a store that is whole');
  await page.close();
});

(async () => {
  fs.mkdirSync(OUT, { recursive: true });
  const server = await serve();
  const base = 'http://127.0.0.1:' + server.address().port;
  const browser = await launch();
  const context = await browser.newContext();
  const ctx = { browser, context, base, run: Date.now().toString(36) };
  const [passed, failed] = await runChecks(checks, ctx, ONLY, () => lastPage);
  await browser.close();
  server.close();
  console.log(passed + ' passed, ' + failed + ' failed');
  process.exit(failed ? 1 : 0);
})().catch((e) => {
  console.log('web-test: ' + e.stack);
  process.exit(1);
});
