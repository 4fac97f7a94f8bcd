// The browser build against its yardsticks, as medians of RUNS runs (5 by default), in Debian's
// headless Chromium (scripts/web/browser.js):
//   frame   the game's work per shown frame (steps, drawing and the present call, from its frame-times
//           log) in a pass-20 battle with six tanks built by keys, frames 600..1100, against a bare page
//           of the same toolchain (bench/sdl/BareWindow.cpp, `page` mode) drawing as many textured quads
//           per frame (the game's median) for as many frames, switching textures as often as the
//           game's frame binds them (its median), and against the same bare page at the game's binds
//           before its draws were batched by texture (45, the fixed yardstick); each side's work split
//           into its steps and drawing (the game) or quads queued (the bare page) and its present call
//           (where SDL sends the frame's WebGL calls); with BEFORE=SITE, the same battle on that site
//           (an earlier build) in the same runs, so that a change's before and after stand side by side;
//   gl      in a separate counted run of each (every WebGL call wrapped), the median battle frame's
//           texture binds, draw calls and WebGL calls, the game's against the bare page's;
//   memory  the wasm memory at the end of the battle (it only grows, so this is its peak) and the
//           page's JavaScript heap, the game's and the bare page's;
//   start   page load -> the first screen takes keys with the loading screen gone (a player's start,
//           no frames counted, as the visit row's), against the bare start-up page (bench/web/start.html,
//           beside the site's own wasm and packs): page load -> the same start-up bytes fetched, the
//           game's wasm compiled, a WebGL context open and the pictures the game decodes until its first
//           screen takes keys (the native game's, under strace) decoded by the browser; and against the
//           native headless game's launch -> its first screen taking keys; with BEFORE=SITE, the same
//           start of that site (an earlier build) in the same runs, against the same bare page;
//   visit   page load to keys on a first and a second visit in one browser profile, from a server
//           that sends each file with a validator (an ETag) and `no-cache`, as docs/web.md asks of a
//           host, and its brotli copy where the build wrote one and the browser takes it; the first
//           visit stays until the site's offline copy is kept (as a player's visit lasts), so the
//           second takes the packs and the program from it; and the same over a link of 20 Mbit/s
//           with 20 ms round trips (Chromium's own network throttling), the first visit there being
//           the throttled start; also the bytes the second visit fetched over the network. A visit
//           is a player's (no frames counted, so nothing waits for every pack): its keys are the page's
//           clock after the animation frame in which the game first took them. BEFORE names another
//           site (an earlier build) measured beside it in the same runs;
//   size    the wasm and the packed assets, gzip -9 and brotli (what a server sends compressed), and
//           the part of the assets a start needs (its language's start-up packs).
// ROWS=visit (say) measures only the rows named (frame, start, visit; all by default).
// Run by scripts/bench/web-perf.sh.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { spawnSync } = require('child_process');
const browserJs = require(process.env.BROWSER_JS);
const { serve, launch, open } = browserJs;
browserJs.onPage = countFetched;

const RUNS = Number(process.env.RUNS || 5);
const ROWS = (process.env.ROWS || 'frame,start,visit').split(',');
const SITE = process.env.SITE, BARE = process.env.BARE, BARE_START = process.env.BARE_START, NATIVE = process.env.NATIVE;
const BEFORE = process.env.BEFORE;
const NOW = ['now', '2026-12-23 10:00'];
// As scripts/bench/perf.py's BATTLE: pass 20 from the pass selection, six tank types unlocked, OK on
// the marked slot and OK in the build panel six times once the fight runs.
const BATTLE = [['set', 'PassLevel=20'], ['set', 'NowSelectPass=20'], ['set', 'EnterStartSceneState=1']]
  .concat([0, 1, 2, 3, 4, 5].map((t) => ['set', 'TankState-' + t + '=true']))
  .concat([NOW, ['seed', '7'], ['key', '5:enter'], ['key', '10:down'], ['key', '15:enter']])
  .concat([].concat(...[0, 1, 2, 3, 4, 5].map((n) => [['key', (330 + 40 * n) + ':enter'], ['key', (350 + 40 * n) + ':enter']])));
const FROM = 600, TO = 1100;
// The start row's language: the first one, whose start-up packs the bare start-up page takes.
const START_LANG = 'zh';
// The game's texture binds a battle frame before its draws were batched by texture.
const BINDS_BEFORE = 45;

// Counts each animation frame's texture binds, draw calls and WebGL calls (when `count` is set), and
// keeps the wasm memory for its size at the end.
function instrument(count) {
  const wrap = (name, done) => {
    const f = WebAssembly[name];
    if (f) WebAssembly[name] = function () { return f.apply(this, arguments).then(done); };
  };
  const keep = (r) => { window.__wasm = (r.instance || r).exports; return r; };
  wrap('instantiate', keep);
  wrap('instantiateStreaming', keep);
  if (!count) return;
  const c = [0, 0, 0];
  window.__gl = [];
  for (const C of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!C) continue;
    for (const name of Object.getOwnPropertyNames(C.prototype)) {
      const d = Object.getOwnPropertyDescriptor(C.prototype, name);
      if (typeof d.value !== 'function') continue;
      const f = d.value, kind = name === 'bindTexture' ? 0 : name === 'drawElements' || name === 'drawArrays' ? 1 : -1;
      C.prototype[name] = function () {
        if (kind >= 0) c[kind]++;
        c[2]++;
        return f.apply(this, arguments);
      };
    }
  }
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((t) => {
    cb(t);
    if (c[1]) window.__gl.push(c.slice());
    c.fill(0);
  });
}
// The wasm memory's size and the JavaScript heap in use, MiB.
const memory = (page) => page.evaluate(() => {
  const m = window.__wasm && Object.values(window.__wasm).find((x) => x instanceof WebAssembly.Memory);
  return [m ? m.buffer.byteLength / 1048576 : 0, performance.memory ? performance.memory.usedJSHeapSize / 1048576 : 0];
});
// The median frame's [binds, draw calls, WebGL calls] over the last `frames` drawn frames, with their
// means beside (`.mean`): a change of a fraction of a bind a frame shows there first.
const glFrames = async (page, frames) => {
  const all = (await page.evaluate(() => window.__gl)).slice(-frames);
  const out = [0, 1, 2].map((i) => median(all.map((x) => x[i])));
  out.mean = [0, 1, 2].map((i) => mean(all.map((x) => x[i])));
  return out;
};

// The site as a host would serve it for a second visit: validators, so that the browser keeps the
// files and asks only whether they changed.
const serveKept = (site) => serve(site, true);

const q = (params) => params.map(([k, v]) => encodeURIComponent(k) + (v === undefined ? '' : '=' + encodeURIComponent(v))).join('&');
const median = (xs) => {
  const s = xs.slice().sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
// Chromium's clock steps by 0.1 ms with a random jitter: a mean of many frames resolves below that.
const mean = (xs) => xs.reduce((a, b) => a + b, 0) / xs.length;
const pct = (xs, p) => xs.slice().sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(p * xs.length))];
// Frame-times lines: frame, start (s), work ms, takes keys, present ms, quads.
const rows = (lines) => lines.filter((l) => l.trim() && !l.startsWith('#')).map((l) => {
  const [frame, start, ms, keys, present, quads] = l.trim().split(/\s+/);
  return { frame: +frame, start: +start, ms: +ms, keys: keys === '1', present: +(present || 0), quads: +(quads || 0) };
});

async function waitTitle(page, done, failed) {
  await page.waitForFunction(([d, f]) => document.title === d || document.title === f, [done, failed],
    { timeout: 240000, polling: 200 });
  if ((await page.title()) !== done) throw new Error('the page failed: ' + page.lines.slice(-3).join(' | '));
}

// Counts the bytes a page fetched over the network (not from its service worker), as sent.
function countFetched(page) {
  page.sizes = [];
  page.on('response', (r) => {
    if (r.fromServiceWorker()) return;
    page.sizes.push(r.request().sizes().then((s) => s.responseBodySize + s.responseHeadersSize, () => 0));
  });
}

// As browser.js's open, over a link of 20 Mbit/s with 20 ms round trips.
async function openSlow(context, base, query) {
  const page = await context.newPage();
  page.lines = [];
  page.on('console', (m) => page.lines.push(m.text()));
  countFetched(page);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions',
    { offline: false, latency: 20, downloadThroughput: 20e6 / 8, uploadThroughput: 20e6 / 8 });
  await page.setViewportSize({ width: 1280, height: 720 });
  await page.goto(base + '/?' + query);
  return page;
}

async function gameRun(context, base, params, counted, opener, keepOffline) {
  const page = await (opener || open)(context, base, q(params.concat([['frame-times'], ['mute']])));
  await waitTitle(page, 'moatfall-done', 'moatfall-error');
  // A player's first visit lasts until the site is kept for offline play.
  if (keepOffline) await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  const lines = page.lines.filter((l) => l.startsWith('moatfall-frame-times ')).map((l) => l.slice(21));
  const timing = page.lines.find((l) => l.startsWith('moatfall-timing '));
  const mem = await memory(page);
  const gl = counted ? await glFrames(page, TO - FROM) : null;
  const fetched = (await Promise.all(page.sizes || [])).reduce((a, b) => a + b, 0);
  await page.close();
  const out = rows(lines);
  out.memory = mem;
  out.gl = gl;
  out.fetched = fetched;
  // The page's marks (ms from navigation): its script ran, assets in, program compiled, store read,
  // the game's main, its launch (an earlier build: main and launch in one).
  out.marks = timing ? (timing.match(/\d+(?= ms)/g) || []).map(Number) : [];
  return out;
}

// A player's visit counts no frames: the page's clock when the game first took keys with the page's
// loading screen gone is read after each animation frame (the game's frame runs in one), and the visit
// ends when the page is closed.
function keysClock() {
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((t) => {
    cb(t);
    const loading = document.getElementById('loading');
    if (window.__keysAt === undefined && window.moatfallTakesKeys && window.moatfallTakesKeys() && loading && loading.hidden)
      window.__keysAt = performance.now();
  });
}
async function visitRun(context, base, params, opener, keepOffline) {
  const page = await (opener || open)(context, base, q(params.concat([['frame-times'], ['mute']])));
  await page.waitForFunction(() => window.__keysAt !== undefined || document.title === 'moatfall-error', null,
    { timeout: 240000, polling: 100 });
  if ((await page.title()) === 'moatfall-error') throw new Error('the page failed: ' + page.lines.slice(-3).join(' | '));
  const keys = await page.evaluate(() => window.__keysAt);
  // A player's first visit lasts until the site is kept for offline play.
  if (keepOffline) await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  const timing = page.lines.find((l) => l.startsWith('moatfall-timing '));
  const fetched = (await Promise.all(page.sizes || [])).reduce((a, b) => a + b, 0);
  await page.close();
  return { keys, fetched, marks: timing ? (timing.match(/\d+(?= ms)/g) || []).map(Number) : [] };
}

async function bareRun(context, base, quads, frames, binds, counted) {
  const page = await open(context, base, 'page&' + quads + '&' + frames + '&' + binds);
  await waitTitle(page, 'bare-done', 'bare-error');
  const lines = page.lines.filter((l) => l.startsWith('bare-frame-times ')).map((l) => l.slice(17));
  const mem = await memory(page);
  const gl = counted ? await glFrames(page, frames - 50) : null;
  await page.close();
  const out = rows(lines);
  out.memory = mem;
  out.gl = gl;
  return out;
}

// The pictures the native game opens until its first screen takes keys (frame 1 headless), in the
// language the start row's page speaks, as names under its assets folder.
function startPictures() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'moatfall-web-perf-'));
  const trace = path.join(dir, 'trace.txt');
  const r = spawnSync('strace', ['-f', '-qq', '-e', 'trace=open,openat', '-e', 'status=successful', '-o', trace, NATIVE,
    '--headless', '--store', path.join(dir, 's.db'), '--now', NOW[1], '--lang', START_LANG, '--frames', '1'], { stdio: 'ignore' });
  if (r.status !== 0) throw new Error('strace of the native game failed (strace installed?)');
  const names = [];
  for (const line of fs.readFileSync(trace, 'utf8').split('\n')) {
    const m = /"[^"]*\/assets\/([^"]+\.(?:png|jpg))"/.exec(line);
    if (m && !names.includes(m[1])) names.push(m[1]);
  }
  fs.rmSync(dir, { recursive: true, force: true });
  return names;
}

async function bareStartRun(context, base) {
  const page = await open(context, base, 'pictures=start-pictures.json');
  await waitTitle(page, 'bare-done', 'bare-error');
  const line = page.lines.find((l) => l.startsWith('bare-start '));
  await page.close();
  return Number(line.slice(11));
}

function nativeStart() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'moatfall-web-perf-'));
  const times = path.join(dir, 't.txt');
  const t0 = Number(process.hrtime.bigint()) / 1e9; // the game's log uses the same monotonic clock
  const r = spawnSync(NATIVE, ['--headless', '--store', path.join(dir, 's.db'), '--now', NOW[1], '--frames', '20',
    '--frame-times', times], { stdio: 'ignore' });
  if (r.status !== 0) throw new Error('the native game failed');
  const first = rows(fs.readFileSync(times, 'utf8').split('\n')).find((x) => x.keys);
  fs.rmSync(dir, { recursive: true, force: true });
  return (first.start + first.ms / 1000 - t0) * 1000;
}

(async () => {
  const site = await serve(SITE), bare = await serve(BARE), kept = await serveKept(SITE);
  const siteBase = 'http://127.0.0.1:' + site.address().port, bareBase = 'http://127.0.0.1:' + bare.address().port;
  let bareStart = null, bareStartBase = null, pictureCount = 0;
  if (ROWS.includes('start')) {
    const pictures = startPictures();
    pictureCount = pictures.length;
    fs.writeFileSync(path.join(BARE_START, 'start-pictures.json'), JSON.stringify(pictures));
    bareStart = await serve(BARE_START);
    bareStartBase = 'http://127.0.0.1:' + bareStart.address().port;
  }
  const keptBase = 'http://127.0.0.1:' + kept.address().port;
  const before = BEFORE ? await serveKept(BEFORE) : null;
  // The visit rows' sites: this build's, and the earlier one's beside it.
  const visitBases = [['after', keptBase]].concat(before ? [['before', 'http://127.0.0.1:' + before.address().port]] : []);
  const browser = await launch();
  const context = await browser.newContext();
  await context.addInitScript(instrument, false);
  // The start row's pages: a player's start, timed by keysClock.
  const starts = await browser.newContext();
  await starts.addInitScript(keysClock);
  const counting = await browser.newContext();
  await counting.addInitScript(instrument, true);
  const battleParams = (tag) => BATTLE.concat([['store', 'b-' + tag], ['frames', String(TO)]]);
  const frames = ROWS.includes('frame');
  const counted = frames ? await gameRun(counting, siteBase, battleParams('c-' + Date.now().toString(36)), true) : null;
  const binds = frames ? counted.gl[0] : 0;
  const countedQuads = frames ? median(counted.filter((r) => r.frame >= FROM && r.frame <= TO).map((r) => r.quads)) || 44 : 0;
  const bareCounted = frames ? await bareRun(counting, bareBase, countedQuads, TO - FROM + 50, binds, true) : null;
  const beforeSite = (frames || ROWS.includes('start')) && BEFORE ? await serve(BEFORE) : null;
  const beforeBase = frames && beforeSite ? 'http://127.0.0.1:' + beforeSite.address().port : null;
  const beforeStartBase = ROWS.includes('start') && beforeSite ? 'http://127.0.0.1:' + beforeSite.address().port : null;
  const beforeCounted = beforeBase ? await gameRun(counting, beforeBase, battleParams('ce-' + Date.now().toString(36)), true) : null;
  const f = { game: [], bare: [], bareBefore: [], game95: [], bare95: [], quads: [], ratio: [], gamePresent: [],
    barePresent: [], earlier: [], earlierPresent: [], earlierRatio: [], start: [], native: [], marks: [],
    memGame: [], memBare: [], bareStart: [], startBefore: [], startBeforeRatio: [], startAfterBefore: [] };
  for (let i = 0; i < RUNS; i++) {
    const tag = Date.now().toString(36) + i;
    if (frames) {
      const whole = await gameRun(context, siteBase, battleParams(tag));
      const battle = whole.filter((r) => r.frame >= FROM && r.frame <= TO);
      const quads = median(battle.map((r) => r.quads)) || 44;
      const bare = await bareRun(context, bareBase, quads, battle.length + 50, binds);
      const plain = bare.slice(50);
      const before = (await bareRun(context, bareBase, quads, battle.length + 50, BINDS_BEFORE)).slice(50);
      f.game.push(mean(battle.map((r) => r.ms)));
      f.game95.push(pct(battle.map((r) => r.ms), 0.95));
      f.gamePresent.push(mean(battle.map((r) => r.present)));
      f.bare.push(mean(plain.map((r) => r.ms)));
      f.barePresent.push(mean(plain.map((r) => r.present)));
      f.ratio.push(f.game[i] / f.bare[i]);
      if (beforeBase) {
        const earlier = (await gameRun(context, beforeBase, battleParams(tag + 'e'))).filter((r) => r.frame >= FROM && r.frame <= TO);
        f.earlier.push(mean(earlier.map((r) => r.ms)));
        f.earlierPresent.push(mean(earlier.map((r) => r.present)));
        f.earlierRatio.push(f.earlier[i] / f.bare[i]);
      }
      f.bare95.push(pct(plain.map((r) => r.ms), 0.95));
      f.bareBefore.push(mean(before.map((r) => r.ms)));
      f.quads.push(quads);
      f.memGame.push(whole.memory);
      f.memBare.push(bare.memory);
    }
    if (ROWS.includes('start')) {
      // A player's start, as the visit row's: no frames counted (a run that counts them waits for
      // every start-up file), keys once the game takes them with the loading screen gone.
      const startOf = (base, store) => visitRun(starts, base, [['store', store], NOW, ['lang', START_LANG]]);
      const start = await startOf(siteBase, 's-' + tag);
      f.start.push(start.keys);
      f.marks.push(start.marks);
      f.bareStart.push(await bareStartRun(context, bareStartBase));
      f.native.push(nativeStart());
      if (beforeStartBase) {
        f.startBefore.push((await startOf(beforeStartBase, 'se-' + tag)).keys);
        f.startBeforeRatio.push(f.startBefore[i] / f.bareStart[i]);
        f.startAfterBefore.push(f.start[i] / f.startBefore[i]);
      }
    }
    if (ROWS.includes('visit')) {
      for (const [name, base] of visitBases) {
        const visits = await browser.newContext();
        await visits.addInitScript(keysClock);
        // A store of its own for each visit: a page just closed may still hold the first one's.
        const visit = (n) => [['store', 'v' + n + '-' + name + tag], NOW];
        const v1 = await visitRun(visits, base, visit(1), null, true), v2 = await visitRun(visits, base, visit(2));
        await visits.close();
        const slow = await browser.newContext();
        await slow.addInitScript(keysClock);
        const s1 = await visitRun(slow, base, visit(3), openSlow, true), s2 = await visitRun(slow, base, visit(4), openSlow);
        await slow.close();
        const g = (k) => (f[k + name] = f[k + name] || []);
        g('visit1').push(v1.keys);
        g('visit2').push(v2.keys);
        g('slow1').push(s1.keys);
        g('slow2').push(s2.keys);
        g('fetched1').push(s1.fetched);
        g('fetched2').push(s2.fetched);
        g('program1').push(s1.marks[2] || 0);
        g('program2').push(s2.marks[2] || 0);
      }
    }
  }
  const m = (k) => median(f[k]);
  if (frames) {
    console.log('frame   game %s ms (95th %s) / bare page %s ms (95th %s) a frame, means = %sx   (%d quads a frame, frames %d..%d)',
      m('game').toFixed(3), m('game95').toFixed(3), m('bare').toFixed(3), m('bare95').toFixed(3),
      (m('game') / m('bare')).toFixed(2), m('quads'), FROM, TO);
    const split = (all, present) => (m(all) - m(present)).toFixed(3) + ' + ' + m(present).toFixed(3);
    console.log('        each run\'s game / bare page: median %sx (%s); steps and drawing + present call: game %s ms, bare page %s ms',
      m('ratio').toFixed(2), f.ratio.map((x) => x.toFixed(2)).join(' '), split('game', 'gamePresent'), split('bare', 'barePresent'));
    if (beforeBase)
      console.log('        before (%s): game %s ms = %sx of the same runs\' bare page (median of the runs\' ratios %sx); steps and drawing + present call %s ms',
        path.basename(BEFORE), m('earlier').toFixed(3), (m('earlier') / m('bare')).toFixed(2), m('earlierRatio').toFixed(2),
        split('earlier', 'earlierPresent'));
    console.log('        bare page switching textures %d times a frame (the game\'s binds); at %d (the game\'s before batching) %s ms = %sx',
      binds, BINDS_BEFORE, m('bareBefore').toFixed(3), (m('game') / m('bareBefore')).toFixed(2));
    const means = (gl) => gl.mean.map((x) => x.toFixed(1)).join(', ');
    console.log('gl      game %d binds, %d draw calls, %d WebGL calls a frame (means %s) / bare page %d, %d, %d',
      counted.gl[0], counted.gl[1], counted.gl[2], means(counted.gl), bareCounted.gl[0], bareCounted.gl[1], bareCounted.gl[2]);
    if (beforeCounted)
      console.log('        before (%s): game %d binds, %d draw calls, %d WebGL calls a frame (means %s)', path.basename(BEFORE),
        beforeCounted.gl[0], beforeCounted.gl[1], beforeCounted.gl[2], means(beforeCounted.gl));
    const mem = (k, i) => median(f[k].map((x) => x[i])).toFixed(1);
    console.log('memory  game wasm %s MiB, JS heap %s MiB / bare page wasm %s MiB, JS heap %s MiB (at the end of the battle)',
      mem('memGame', 0), mem('memGame', 1), mem('memBare', 0), mem('memBare', 1));
  }
  if (ROWS.includes('start')) {
    console.log('start   page load to keys %s ms / bare start-up page %s ms = %sx   (%d pictures decoded by the browser)',
      m('start').toFixed(0), m('bareStart').toFixed(0), median(f.start.map((x, i) => x / f.bareStart[i])).toFixed(2),
      pictureCount);
    if (beforeStartBase)
      console.log('        before (%s): %s ms = %sx of the same runs\' bare start-up page; after / before: median of the runs\' ratios %sx',
        path.basename(BEFORE), m('startBefore').toFixed(0), m('startBeforeRatio').toFixed(2), m('startAfterBefore').toFixed(2));
    console.log('        / native headless start %s ms = %sx', m('native').toFixed(0), (m('start') / m('native')).toFixed(2));
    const mark = (i) => median(f.marks.map((x) => x[i])).toFixed(0);
    if (f.marks.every((x) => x.length === 6)) {
      console.log('        page script %s ms, assets in %s ms, program compiled %s ms, store %s ms, main %s ms, launched %s ms',
        mark(0), mark(1), mark(2), mark(3), mark(4), mark(5));
    } else if (f.marks.every((x) => x.length === 5)) { // an earlier build's page: main and launch were one
      console.log('        page script %s ms, assets in %s ms, program compiled %s ms, store %s ms, game started %s ms',
        mark(0), mark(1), mark(2), mark(3), mark(4));
    }
  }
  if (ROWS.includes('visit')) {
    for (const [name] of visitBases) {
      const v = (k) => median(f[k + name]);
      const label = visitBases.length > 1 ? ' (' + name + ')' : '';
      console.log('visit   page load to keys, first visit %s ms / second visit %s ms = %sx (validators, no-cache)%s',
        v('visit1').toFixed(0), v('visit2').toFixed(0), (v('visit2') / v('visit1')).toFixed(2), label);
      console.log('        over 20 Mbit/s, 20 ms: first visit %s ms / second visit %s ms = %sx; fetched %s MB / %s MB; program compiled at %s / %s ms%s',
        v('slow1').toFixed(0), v('slow2').toFixed(0), (v('slow2') / v('slow1')).toFixed(2), (v('fetched1') / 1e6).toFixed(2),
        (v('fetched2') / 1e6).toFixed(2), v('program1').toFixed(0), v('program2').toFixed(0), label);
    }
    if (BEFORE) {
      const r = (k) => median(f[k + 'after']) / median(f[k + 'before']);
      // The same, as the median of each run's own ratio (both sides in that run).
      const each = (k) => median(f[k + 'after'].map((x, i) => x / f[k + 'before'][i]));
      console.log('        after / before: first visit over 20 Mbit/s %sx, second %sx; localhost first %sx, second %sx',
        r('slow1').toFixed(2), r('slow2').toFixed(2), r('visit1').toFixed(2), r('visit2').toFixed(2));
      console.log('        each run\'s after / before: over 20 Mbit/s first %sx (%s), localhost first %sx',
        each('slow1').toFixed(2), f.slow1after.map((x, i) => (x / f.slow1before[i]).toFixed(2)).join(' '),
        each('visit1').toFixed(2));
    }
  }
  // Sizes: as they are, gzip -9, and the brotli copy the build wrote (else brotli at its best here).
  const bytes = (file) => fs.readFileSync(path.join(SITE, file));
  const gz = (file) => zlib.gzipSync(bytes(file), { level: 9 }).length;
  const br = (file) => fs.existsSync(path.join(SITE, file + '.br')) ? fs.statSync(path.join(SITE, file + '.br')).size :
    zlib.brotliCompressSync(bytes(file), { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
  const packs = fs.readdirSync(SITE).filter((n) => n.startsWith('assets') && !n.endsWith('.br'));
  const sum = (names, size) => names.reduce((t, n) => t + size(n), 0) / 1e6;
  const raw = (n) => fs.statSync(path.join(SITE, n)).size;
  console.log('size    wasm %s MB gzip, %s MB brotli (%s MB), assets %s MB gzip, %s MB brotli (%s MB)',
    (gz('moatfall.wasm') / 1e6).toFixed(2), (br('moatfall.wasm') / 1e6).toFixed(2), (raw('moatfall.wasm') / 1e6).toFixed(2),
    sum(packs, gz).toFixed(2), sum(packs, br).toFixed(2), sum(packs, raw).toFixed(2));
  const listing = JSON.parse(bytes('assets.json'));
  if (listing.packs) {
    // The English page's start (the headless browser's language): the shared packs and its own.
    const start = listing.packs.filter((p) => p.start || p.lang === 'en').map((p) => p.file);
    console.log('        start-up packs (English) %s MB brotli (%s MB), the rest %s MB brotli',
      sum(start, br).toFixed(2), sum(start, raw).toFixed(2), (sum(packs, br) - sum(start, br)).toFixed(2));
  }
  await browser.close();
  site.close();
  bare.close();
  if (beforeSite) beforeSite.close();
  if (bareStart) bareStart.close();
  kept.close();
  if (before) before.close();
})().catch((e) => {
  console.log('web-perf: ' + e.stack);
  process.exit(1);
});
