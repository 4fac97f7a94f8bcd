// What the browser checks and the TV checks share: how lit a screenshot is, how two dumps differ, a node
// of a dump by name, and the run of a list of named checks with one line each. Plain node, so that
// either script's browser driver can use it.
'use strict';
const path = require('path');

// How much of a screenshot is lit (a blank or black page scores near 0): the picture is measured in
// the page itself, from the screenshot, since a WebGL canvas is not readable after it was shown.
async function lit(page, dir, file) {
  const png = await page.screenshot({ path: path.join(dir, file) });
  return page.evaluate(async (data) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const g = document.createElement('canvas');
    g.width = 64;
    g.height = 36;
    const x = g.getContext('2d');
    x.drawImage(img, 0, 0, 64, 36);
    const d = x.getImageData(0, 0, 64, 36).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) if (d[i] + d[i + 1] + d[i + 2] > 60) n++;
    return n / (64 * 36);
  }, png.toString('base64'));
}

// Runs the checks whose names hold one of `only` (all without it) and prints a line for each; a failed
// one also shows the last lines of the page it opened last. Gives [passed, failed].
async function runChecks(checks, ctx, only, lastPage) {
  let passed = 0, failed = 0;
  for (const c of checks) {
    if (only && !only.some((o) => c.name.includes(o))) continue;
    const t0 = Date.now();
    try {
      await c.fn(ctx);
      passed++;
      console.log('ok   ' + c.name + ' (' + ((Date.now() - t0) / 1000).toFixed(1) + ' s)');
    } catch (e) {
      failed++;
      console.log('FAIL ' + c.name + ': ' + e.message.split('\n')[0]);
      const page = lastPage();
      if (page) console.log('     last lines on its page: ' + page.lines.slice(-8).join(' | '));
    }
  }
  return [passed, failed];
}

// The first difference between two JSON values, as a path; null when equal.
function difference(a, b, at) {
  at = at || '';
  if (typeof a !== typeof b || Array.isArray(a) !== Array.isArray(b) || (a === null) !== (b === null))
    return at + ': ' + JSON.stringify(a) + ' vs ' + JSON.stringify(b);
  if (a && typeof a === 'object') {
    const keys = new Set(Object.keys(a).concat(Object.keys(b)));
    for (const k of keys) {
      const d = difference(a[k], b[k], at + '/' + k);
      if (d) return d;
    }
    return null;
  }
  return a === b ? null : at + ': ' + JSON.stringify(a) + ' vs ' + JSON.stringify(b);
}

function find(node, name) {
  if (!node) return null;
  if (node.name === name || node.class === name) return node;
  for (const c of node.children || []) {
    const f = find(c, name);
    if (f) return f;
  }
  return null;
}

module.exports = { lit, runChecks, difference, find };
