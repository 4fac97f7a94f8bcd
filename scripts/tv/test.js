// Checks the game as an installed TV app would run, in the headless Chromium 79 of the npm package
// chrome-aws-lambda (driven by puppeteer-core of its time): see scripts/tv-test.sh. Prints one line per
// check and "N passed, N failed" at the end; screenshots go to $OUT.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');

const { CHROMIUM, DRIVER, SITE, IPK_APP, NATIVE, OUT, STAMP, SW_TEMPLATE, TV } = process.env;
const ONLY = process.env.ONLY ? process.env.ONLY.split(',') : null;
const puppeteer = require(DRIVER);
const shared = require('../web/checks');
const { runChecks, difference, find } = shared;
const lit = (page, file) => shared.lit(page, OUT, file);

// ---- The site on 127.0.0.1, from a folder that can change (a new build) on the same origin ----------
const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.json': 'application/json', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json' };
function serve(root, port) {
  const server = http.createServer((req, res) => {
    const rel = path.normalize(decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname));
    const file = path.join(server.root, rel === '/' ? 'index.html' : rel);
    if (!file.startsWith(server.root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      return res.end('not found');
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Content-Length': fs.statSync(file).size, 'Cache-Control': 'no-cache' });
    fs.createReadStream(file).pipe(res);
  });
  server.root = root;
  return new Promise((resolve) => server.listen(port || 0, '127.0.0.1', () => resolve(server)));
}
function stop(server) {
  return new Promise((resolve) => {
    server.close(() => resolve());
    server.closeAllConnections();
  });
}

// ---- Chromium 79 ------------------------------------------------------------------------------------
// WebGL on the SwiftShader libraries beside the binary. A TV's app engine reads the app's own files
// from file:// pages, which a desktop Chromium allows only with --allow-file-access-from-files.
function launch(extra) {
  const root = process.getuid ? process.getuid() === 0 : false;
  return puppeteer.launch({ executablePath: CHROMIUM, headless: true,
    args: ['--use-gl=swiftshader', '--allow-file-access-from-files', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--autoplay-policy=no-user-gesture-required'].concat(root ? ['--no-sandbox'] : [], extra || []) });
}

let lastPage = null;
async function open(browser, url, before) {
  const page = await browser.newPage();
  lastPage = page;
  page.lines = [];
  page.dumps = {};
  page.on('console', (m) => {
    const t = m.text();
    page.lines.push(t);
    const d = /^moatfall-dump (\d+) ([^]*)$/.exec(t);
    if (d) page.dumps[d[1]] = JSON.parse(d[2]);
  });
  page.on('pageerror', (e) => page.lines.push('pageerror: ' + e.message));
  page.on('error', (e) => page.lines.push('crashed: ' + e.message));
  if (before) await page.evaluateOnNewDocument(before);
  await page.setViewport({ width: 1280, height: 720 });
  await page.goto(url);
  return page;
}

function q(params) {
  return params.map(([k, v]) => encodeURIComponent(k) + (v === undefined ? '' : '=' + encodeURIComponent(v))).join('&');
}

async function screen(page) {
  return page.evaluate(() => window.moatfallScreen && window.moatfallScreen());
}

async function waitScreen(page, name, seconds) {
  try {
    await page.waitForFunction((n) => window.moatfallTakesKeys && window.moatfallTakesKeys() &&
      window.moatfallScreen() === n, { timeout: seconds * 1000, polling: 50 }, name);
  } catch (e) {
    let on = null;
    try {
      on = await screen(page);
    } catch (e2) {
      on = 'a page that is gone (' + e2.message.split('\n')[0] + ')';
    }
    throw new Error('no ' + name + ' taking keys within ' + seconds + ' s (on ' + on + ')');
  }
}

async function waitTitle(page, title, seconds) {
  await page.waitForFunction((t) => document.title === t || document.title === 'moatfall-error',
    { timeout: seconds * 1000, polling: 100 }, title);
  const now = await page.title();
  if (now !== title) throw new Error('page ended with title ' + now + ': ' + page.lines.slice(-5).join(' | '));
}

async function press(page, key, settleMs) {
  await page.keyboard.press(key);
  await page.waitFor(settleMs === undefined ? 400 : settleMs);
}

async function commitsAfter(page, action, ms) {
  const n = await page.evaluate(() => window.moatfallCommits);
  await action();
  try {
    await page.waitForFunction((c) => window.moatfallCommits > c, { timeout: ms, polling: 10 }, n);
  } catch (e) {
    return null;
  }
  return page.evaluate(() => window.moatfallCommits);
}

// The native headless game's dumps for the same options (all but the store).
function native(opts) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'moatfall-tv-native-'));
  const full = ['--headless', '--store', path.join(dir, 's.db')];
  for (const [k, v] of opts) {
    if (k === 'dump') full.push('--dump', v + ':' + path.join(dir, v + '.json'));
    else if (v === undefined) full.push('--' + k);
    else full.push('--' + k, v);
  }
  execFileSync(NATIVE, full, { stdio: ['ignore', 'ignore', 'pipe'] });
  const dumps = {};
  for (const f of fs.readdirSync(dir)) {
    const m = /^(\d+)\.json$/.exec(f);
    if (m) dumps[m[1]] = JSON.parse(fs.readFileSync(path.join(dir, f), 'utf8'));
  }
  fs.rmSync(dir, { recursive: true, force: true });
  return dumps;
}

// ---- The checks -------------------------------------------------------------------------------------
const NOW = ['now', '2026-12-23 10:00'];
const BATTLE = [['lang', 'zh'], ['set', 'PassLevel=20'], ['set', 'NowSelectPass=20'], ['set', 'EnterStartSceneState=1'],
  NOW, ['seed', '7'], ['key', '5:enter'], ['key', '10:down'], ['key', '15:enter'], ['key', '330:enter'],
  ['key', '350:enter'], ['frames', '900'], ['dump', '340'], ['dump', '900'], ['mute']];
let nativeBattle = null;

// Where the page runs: the site over http and from file://, and the webOS package's app as unpacked.
// (Both file:// pages share one origin, so one IndexedDB: each origin names its own stores.)
const ORIGINS = [
  { name: 'http', tag: 'http', url: (ctx) => ctx.base + '/index.html' },
  { name: 'file://', tag: 'file', url: () => 'file://' + SITE + '/index.html' },
  { name: 'the unpacked .ipk', tag: 'ipk', url: () => 'file://' + IPK_APP + '/index.html' }
];

const checks = [];
function check(name, fn) {
  checks.push({ name, fn });
}

for (const origin of ORIGINS) {
  check('menus and a battle by real keys, ' + origin.name, async (ctx) => {
    const page = await open(ctx.browser, origin.url(ctx) + '?' + q([['store', 'keys-' + origin.tag + ctx.run], NOW]));
    await waitScreen(page, 'MainLayer', 90);
    await page.waitFor(1500);
    const menu = await lit(page, 'menu-' + origin.tag + '.png');
    if (menu < 0.2) throw new Error('the main menu looks blank (' + menu.toFixed(2) + ' lit)');
    await press(page, 'Enter');
    await waitScreen(page, 'FactoryLayer', 20);
    await press(page, 'ArrowLeft');
    await press(page, 'Enter');
    await waitScreen(page, 'PassLayer', 20);
    await press(page, 'Enter');
    await waitScreen(page, 'RecommendLayer', 20);
    await press(page, 'ArrowDown');
    await press(page, 'Enter', 0);
    await waitScreen(page, 'GameLayer', 30);
    await page.waitFor(3000);
    const battle = await lit(page, 'battle-' + origin.tag + '.png');
    if (battle < 0.2) throw new Error('the battle looks blank (' + battle.toFixed(2) + ' lit)');
    await page.close();
  });

  check('dumps equal native headless on a battle with a tank, ' + origin.name, async (ctx) => {
    const page = await open(ctx.browser, origin.url(ctx) + '?' + q(BATTLE.concat([['store', 'dump-' + origin.tag + ctx.run]])));
    await waitTitle(page, 'moatfall-done', 180);
    nativeBattle = nativeBattle || native(BATTLE);
    for (const f of ['340', '900']) {
      if (!page.dumps[f]) throw new Error('no dump of frame ' + f + ' on the console');
      const d = difference(page.dumps[f], nativeBattle[f]);
      if (d) throw new Error('frame ' + f + ' differs from native headless at ' + d);
    }
    const layer = find(page.dumps['900'].scene, 'GameLayer');
    if (!layer || !layer.fields.mGameRunning || !find(layer, 'Tank-0'))
      throw new Error('the dump is not of a running battle with a tank');
    await page.close();
  });

  check('a purchase is kept across a reload, ' + origin.name, async (ctx) => {
    const base = [['store', 'buy-' + origin.tag + ctx.run], NOW];
    const page = await open(ctx.browser, origin.url(ctx) + '?' + q(base.concat([['set', 'DiamondAmount=5000']])));
    await waitScreen(page, 'MainLayer', 90);
    await press(page, 'Enter');
    await waitScreen(page, 'FactoryLayer', 20);
    for (let i = 0; i < 3 && (await commitsAfter(page, () => press(page, 'Enter', 0), 1500)) === null; i++);
    await page.waitFor(500);
    const bought = await page.evaluate(() => window.moatfallStore());
    if (bought.DiamondAmount === undefined || bought.DiamondAmount >= 5000)
      throw new Error('no purchase happened: ' + JSON.stringify(bought));
    await page.goto(origin.url(ctx) + '?' + q(base));
    await waitScreen(page, 'MainLayer', 90);
    if (!(await page.evaluate(() => window.moatfallStoreKept()))) throw new Error('the store is not kept');
    const d = difference(await page.evaluate(() => window.moatfallStore()), bought);
    if (d) throw new Error('after a reload the store differs: ' + d);
    await page.close();
  });
}

// The exit box: Back on the main menu opens it with its confirm button focused; OK ends the game.
const LEAVERS = [
  { name: 'webOS', origin: ORIGINS[2], standIn: () => {
    window.left = [];
    window.webOS = { platformBack: () => window.left.push('webOS.platformBack') };
  } },
  { name: 'Tizen', origin: ORIGINS[1], standIn: () => {
    window.left = [];
    window.tizen = { application: { getCurrentApplication: () => ({ exit: () => window.left.push('tizen exit') }) } };
  } },
  { name: 'a plain tab', origin: ORIGINS[0], standIn: () => {
    window.left = [];
  } }
];
for (const leaver of LEAVERS) {
  check('the exit box\'s OK leaves the game, ' + leaver.name, async (ctx) => {
    const store = 'leave-' + leaver.name.replace(/\W/g, '') + '-' + ctx.run;
    const url = leaver.origin.url(ctx) + '?' + q([['store', store], NOW]);
    const page = await open(ctx.browser, url + '&' + q([['set', 'DiamondAmount=777']]), leaver.standIn);
    await waitScreen(page, 'MainLayer', 90);
    const before = await page.evaluate(() => window.moatfallStore());
    await press(page, 'Escape');
    await press(page, 'Enter', 0);
    await page.waitForSelector('#message:not([hidden])', { timeout: 10000 });
    const left = await page.evaluate(() => window.left);
    const want = leaver.name === 'webOS' ? ['webOS.platformBack'] : leaver.name === 'Tizen' ? ['tizen exit'] : [];
    if (JSON.stringify(left) !== JSON.stringify(want))
      throw new Error('the platform\'s leave calls were ' + JSON.stringify(left) + ', not ' + JSON.stringify(want));
    const text = await page.evaluate(() => document.getElementById('message').textContent);
    if (!/ended/.test(text) || !/OK/.test(text)) throw new Error('the ended screen says: ' + text);
    await page.screenshot({ path: path.join(OUT, 'ended-' + leaver.name.replace(/\W/g, '') + '.png') });
    // OK starts the game again, with the progress written before it ended.
    await page.goto(url);
    await waitScreen(page, 'MainLayer', 90);
    const d = difference(await page.evaluate(() => window.moatfallStore()), before);
    if (d || before.DiamondAmount < 777) throw new Error('the progress was not kept over leaving: ' + d);
    if (leaver.name === 'a plain tab') {
      await page.goto(url + '&' + q([['set', 'DiamondAmount=778']]));
      await waitScreen(page, 'MainLayer', 90);
      await press(page, 'Escape');
      await press(page, 'Enter', 0);
      await page.waitForSelector('#message:not([hidden])', { timeout: 10000 });
      await page.keyboard.press('Enter');
      await waitScreen(page, 'MainLayer', 90);
    }
    await page.close();
  });
}

check('pictures the game\'s decoder refuses or reads otherwise are the game\'s to decode, as natively', async (ctx) => {
  const page = await open(ctx.browser, ORIGINS[0].url(ctx) + '?' + q([['store', 'png-kinds-' + ctx.run], ['mute']]));
  await waitScreen(page, 'MainLayer', 90);
  await shared.picturesAsNatively(page, NATIVE);
  await page.close();
});

check('hidden and shown again: the sound holds and goes on, the progress is written', async (ctx) => {
  const page = await open(ctx.browser, ORIGINS[2].url(ctx) + '?' + q([['store', 'hide-' + ctx.run], NOW]));
  await waitScreen(page, 'MainLayer', 90);
  await press(page, 'Enter');
  const sound = () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  if ((await sound()) !== 'running') throw new Error('no sound after the first key: ' + (await sound()));
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  const saves = await page.evaluate(() => window.moatfallSaves);
  await setHidden(true);
  await page.waitFor(300);
  if ((await sound()) !== 'suspended') throw new Error('the sound plays on while hidden: ' + (await sound()));
  if ((await page.evaluate(() => window.moatfallSaves)) <= saves) throw new Error('hiding wrote no progress');
  await setHidden(false);
  await page.waitFor(300);
  if ((await sound()) !== 'running') throw new Error('the sound did not go on when shown: ' + (await sound()));
  await waitScreen(page, 'FactoryLayer', 10);
  await page.close();
});

check('offline after a first visit, and a new build replaces the old one whole', async (ctx) => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'moatfall-tv-builds-'));
  const copy = (name) => {
    const dir = path.join(work, name);
    fs.cpSync(SITE, dir, { recursive: true });
    return dir;
  };
  const stamp = (dir) => execFileSync('python3', [STAMP, SW_TEMPLATE, dir]).toString().trim();
  const oldSite = copy('old');
  const oldBuild = stamp(oldSite);
  let server = await serve(oldSite);
  const port = server.address().port;
  const url = 'http://127.0.0.1:' + port + '/?' + q([['store', 'offline-' + ctx.run], NOW]);
  const caches = (page) => page.evaluate(() => caches.keys());
  const page = await open(ctx.browser, url);
  await waitScreen(page, 'MainLayer', 90);
  await page.evaluate(() => navigator.serviceWorker.ready);
  if (JSON.stringify(await caches(page)) !== JSON.stringify(['moatfall-' + oldBuild]))
    throw new Error('the first visit cached ' + JSON.stringify(await caches(page)) + ', not build ' + oldBuild);
  // No network: the page comes from the cache.
  await stop(server);
  await page.goto(url);
  await waitScreen(page, 'MainLayer', 90);
  // A new build on the same address. A visit plays the old one while the new one is fetched (or the
  // new one, when it was whole before the page loaded anything); once it is whole, the next visit plays
  // it, and only its cache is left.
  const newSite = copy('new');
  fs.appendFileSync(path.join(newSite, 'page.js'), '\nwindow.moatfallTestBuild = "new";\n');
  const newBuild = stamp(newSite);
  if (newBuild === oldBuild) throw new Error('a changed file gave the same build name');
  server = await serve(newSite, port);
  await page.goto(url);
  await waitScreen(page, 'MainLayer', 90);
  if (!(await page.evaluate(() => window.moatfallTestBuild))) {
    // Asked from here: this driver's waitForFunction takes a promise as its answer once, not again.
    const waiting = () => page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => !!(r && r.waiting)));
    const until = Date.now() + 60000;
    while (!(await waiting())) {
      if (Date.now() > until) throw new Error('the new build was not fetched whole within 60 s');
      await new Promise((r) => setTimeout(r, 200));
    }
    await page.goto(url);
  }
  await page.waitForFunction(() => window.moatfallTestBuild === 'new', { timeout: 30000 });
  await waitScreen(page, 'MainLayer', 90);
  const left = await caches(page);
  if (JSON.stringify(left) !== JSON.stringify(['moatfall-' + newBuild]))
    throw new Error('after the new build the caches are ' + JSON.stringify(left) + ', not ' + newBuild + ' alone');
  const cachedPage = await page.evaluate((name) => window.caches.open(name).then((c) => c.match('page.js'))
    .then((r) => r.text()), 'moatfall-' + newBuild);
  if (!/moatfallTestBuild/.test(cachedPage)) throw new Error('the new build\'s cache holds the old page.js');
  await page.close();
  await stop(server);
  fs.rmSync(work, { recursive: true, force: true });
});

check('a wasm that cannot be streamed is read whole; one that cannot be read at all is said', async (ctx) => {
  // As on an engine whose fetch refuses the file: the page reads the wasm by its plain loader.
  let page = await open(ctx.browser, ctx.base + '/index.html?store=nofetch', () => {
    window.fetch = () => Promise.reject(new TypeError('Failed to fetch'));
  });
  await waitScreen(page, 'MainLayer', 90);
  await page.close();
  // No wasm to be had by either way: the page says so instead of loading for ever. (A new context:
  // the offline worker of the one before would serve the wasm from its cache.)
  const context = await ctx.browser.createIncognitoBrowserContext();
  page = await context.newPage();
  await page.setRequestInterception(true);
  page.on('request', (r) => (/moatfall\.wasm$/.test(r.url()) ? r.abort() : r.continue()));
  await page.goto(ctx.base + '/index.html?store=nowasm');
  await page.waitForSelector('#message:not([hidden])', { timeout: 20000 });
  const text = await page.evaluate(() => document.getElementById('message').textContent);
  if (!/could not load its program \(moatfall\.wasm/.test(text)) throw new Error('the message says: ' + text);
  await context.close();
});

// An engine without what the game needs gets the page's own words, from file:// as an app starts.
const LACKING = [
  { name: 'WebGL', flags: ['--disable-webgl'], before: null },
  { name: 'WebAssembly', flags: [], before: () => { delete window.WebAssembly; } }
];
for (const lack of LACKING) {
  check('an engine without ' + lack.name + ' gets the page\'s message', async () => {
    const browser = await launch(lack.flags);
    try {
      const page = await open(browser, ORIGINS[2].url() + '?lang=en', lack.before);
      await page.waitForSelector('#message:not([hidden])', { timeout: 20000 });
      const text = await page.evaluate(() => document.getElementById('message').textContent);
      if (text.indexOf(lack.name) < 0) throw new Error('the message says: ' + text);
    } finally {
      await browser.close();
    }
  });
}

// The real tools' checks bite: ares-package refuses a broken appinfo.json, and xmlsec1 a widget file
// changed after signing (the packaging script already ran both on the good packages).
const BROKEN_APPS = [
  { name: 'a version with a leading zero', edit: (a) => { a.version = '0.09.0'; } },
  { name: 'an icon that is not there', edit: (a) => { a.icon = 'missing.png'; } },
  { name: 'no main', edit: (a) => { delete a.main; } },
  { name: 'an id in capitals', edit: (a) => { a.id = 'Example.Moatfall'; } }
];
check('ares-package refuses a broken appinfo.json', async () => {
  const app = fs.mkdtempSync(path.join(os.tmpdir(), 'moatfall-tv-app-'));
  for (const f of ['index.html', 'icon-80.png', 'icon-130.png', 'splash.jpg', 'appinfo.json'])
    fs.copyFileSync(path.join(IPK_APP, f), path.join(app, f));
  const good = JSON.parse(fs.readFileSync(path.join(IPK_APP, 'appinfo.json'), 'utf8'));
  try {
    for (const broken of BROKEN_APPS) {
      const info = JSON.parse(JSON.stringify(good));
      broken.edit(info);
      fs.writeFileSync(path.join(app, 'appinfo.json'), JSON.stringify(info));
      let refused = false;
      try {
        execFileSync('node', [process.env.ARES_PACKAGE, '-n', '-o', app + '-out', app], { stdio: 'pipe' });
      } catch (e) {
        refused = true;
      }
      if (!refused) throw new Error('ares-package took ' + broken.name);
    }
  } finally {
    fs.rmSync(app, { recursive: true, force: true });
    fs.rmSync(app + '-out', { recursive: true, force: true });
  }
});

check('xmlsec1 refuses a widget changed after signing', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'moatfall-tv-wgt-'));
  try {
    execFileSync('unzip', ['-q', path.join(TV, 'Moatfall.wgt'), '-d', dir]);
    fs.appendFileSync(path.join(dir, 'page.js'), '\n// changed\n');
    for (const sig of ['author-signature.xml', 'signature1.xml']) {
      let refused = false;
      try {
        execFileSync('bash', ['-c', '. "$0"; tv_verify_signature "$1" "$2"', process.env.TOOLS_SH, path.join(dir, sig),
          path.join(TV, 'dev-certificates', 'ca.pem')], { stdio: 'pipe' });
      } catch (e) {
        refused = true;
      }
      if (!refused) throw new Error('xmlsec1 took ' + sig + ' over a changed page.js');
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

(async () => {
  fs.mkdirSync(OUT, { recursive: true });
  const server = await serve(SITE);
  const browser = await launch();
  const ctx = { browser, base: 'http://127.0.0.1:' + server.address().port, run: Date.now().toString(36) };
  console.log('tv-test: ' + (await browser.version()));
  const [passed, failed] = await runChecks(checks, ctx, ONLY, () => lastPage);
  await browser.close();
  await stop(server);
  console.log(passed + ' passed, ' + failed + ' failed');
  process.exit(failed ? 1 : 0);
})().catch((e) => {
  console.log('tv-test: ' + e.stack);
  process.exit(1);
});
