// Measures the browser build against the native game, as medians of RUNS runs (5 by default):
//   start    page load -> the first screen takes keys (the page's clock starts at its navigation),
//            against the native headless game's process start -> the same;
//   battle   the game's own work per shown frame (steps and drawing, from the frame-times log) in a
//            pass-20 battle with a tank, median and 95th percentile.
// Each site given (SITES=dir[,dir...]) is measured in turn, e.g. builds of two commits, each built into
// its own WEB_BUILD_DIR. Run by scripts/web-measure.sh.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');
const { serve, launch, open } = require('./browser');

const RUNS = Number(process.env.RUNS || 5);
const SITES = process.env.SITES.split(',');
const NATIVE = process.env.NATIVE;
const NOW = ['now', '2026-12-23 10:00'];
const BATTLE = [['set', 'PassLevel=20'], ['set', 'NowSelectPass=20'], ['set', 'EnterStartSceneState=1'], NOW,
  ['seed', '7'], ['key', '5:enter'], ['key', '10:down'], ['key', '15:enter'], ['key', '330:enter'],
  ['key', '350:enter']];
const BATTLE_FROM = 400, BATTLE_TO = 1200;

function q(params) {
  return params.map(([k, v]) => encodeURIComponent(k) + (v === undefined ? '' : '=' + encodeURIComponent(v))).join('&');
}
function median(xs) {
  const s = xs.slice().sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
}
function pct(xs, p) {
  const s = xs.slice().sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(p * s.length))];
}
// Frame-times lines: frame, start (s), work ms, takes keys, present ms.
function rows(lines) {
  return lines.filter((l) => !l.startsWith('#')).map((l) => {
    const [frame, start, ms, keys] = l.trim().split(/\s+/);
    return { frame: +frame, start: +start, ms: +ms, keys: keys === '1' };
  });
}

async function browserRun(context, base, params) {
  const page = await open(context, base, q(params.concat([['frame-times'], ['mute']])));
  await page.waitForFunction(() => document.title === 'moatfall-done' || document.title === 'moatfall-error',
    null, { timeout: 180000, polling: 200 });
  if ((await page.title()) !== 'moatfall-done') throw new Error('the page failed: ' + page.lines.slice(-3).join(' | '));
  const lines = page.lines.filter((l) => l.startsWith('moatfall-frame-times ')).map((l) => l.slice(21));
  await page.close();
  return rows(lines);
}

function nativeStart() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'moatfall-measure-'));
  const times = path.join(dir, 't.txt');
  const t0 = Number(process.hrtime.bigint()) / 1e9; // the same monotonic clock as the game's log
  const r = spawnSync(NATIVE, ['--headless', '--store', path.join(dir, 's.db'), '--now', NOW[1], '--frames', '60',
    '--frame-times', times], { stdio: 'ignore' });
  if (r.status !== 0) throw new Error('native run failed');
  const first = rows(fs.readFileSync(times, 'utf8').split('\n').filter(Boolean)).find((x) => x.keys);
  fs.rmSync(dir, { recursive: true, force: true });
  return (first.start - t0) * 1000;
}

(async () => {
  const native = [];
  for (let i = 0; i < RUNS; i++) native.push(nativeStart());
  console.log('native headless   start to keys %s ms (median of %d)', median(native).toFixed(0), RUNS);
  for (const site of SITES) {
    const server = await serve(site);
    const base = 'http://127.0.0.1:' + server.address().port;
    const browser = await launch();
    const context = await browser.newContext();
    const starts = [], medians = [], p95s = [], worst = [];
    for (let i = 0; i < RUNS; i++) {
      const tag = Date.now().toString(36) + i;
      const s = await browserRun(context, base, [['store', 'start-' + tag], NOW, ['frames', '60']]);
      starts.push(s.find((x) => x.keys).start * 1000);
      const b = (await browserRun(context, base, BATTLE.concat([['store', 'battle-' + tag], ['frames', String(BATTLE_TO)]])))
        .filter((x) => x.frame >= BATTLE_FROM && x.frame <= BATTLE_TO).map((x) => x.ms);
      medians.push(median(b));
      p95s.push(pct(b, 0.95));
      worst.push(Math.max(...b));
    }
    const size = (f) => fs.statSync(path.join(site, f)).size;
    console.log('%s  wasm %d bytes; start to keys %s ms (%sx native); battle frame work median %s ms, 95th %s ms, ' +
      'longest %s ms (medians of %d)', path.basename(path.dirname(site)), size('moatfall.wasm'),
      median(starts).toFixed(0), (median(starts) / median(native)).toFixed(2), median(medians).toFixed(2),
      median(p95s).toFixed(2), median(worst).toFixed(1), RUNS);
    await browser.close();
    server.close();
  }
})().catch((e) => {
  console.log('web-measure: ' + e.stack);
  process.exit(1);
});
