// What the browser checks and the TV checks share: how lit a screenshot is, how two dumps differ, a node
// of a dump by name, the run of a list of named checks with one line each, and pictures of every kind
// through the page's decoder against the native game's. Plain node, so that either script's browser
// driver can use it.
'use strict';
const fs = require('fs');
const os = require('os');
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

// Small PNG files of kinds the game's decoder reads otherwise than a browser told to convert no
// colours (16 bits a channel, a gamma of their own) or refuses (damaged, or too large by its header),
// beside plain ones. `o.extra` adds chunks before the rows ([type, data]); `o.claim` gives the header
// another size than the rows have; `o.damage` is what is wrong: 'rows' (a byte of the compressed rows)
// or the checksum of the chunk named ('IHDR', 'IDAT', 'tEXt', 'IEND').
function pngFile(width, height, colorType, depth, o) {
  o = o || {};
  const crcTable = [];
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    crcTable.push(c >>> 0);
  }
  const crc = (buf) => {
    let c = 0xffffffff;
    for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, 'latin1');
    const tail = Buffer.alloc(4);
    tail.writeUInt32BE((crc(Buffer.concat([head.subarray(4), data])) ^ (o.damage === type ? 1 : 0)) >>> 0, 0);
    return Buffer.concat([head, data, tail]);
  };
  const channels = { 0: 1, 2: 3, 6: 4 }[colorType];
  const rowBytes = width * channels * depth / 8;
  // Large pictures are blank, so that their files stay small.
  const rows = Buffer.alloc((rowBytes + 1) * height);
  if (rows.length < 1 << 20)
    for (let i = 0; i < rows.length; i++) rows[i] = i % (rowBytes + 1) === 0 ? 0 : (i * 37 + (i >> 3)) & 0xff;
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(o.claim ? o.claim[0] : width, 0);
  ihdr.writeUInt32BE(o.claim ? o.claim[1] : height, 4);
  ihdr.set([depth, colorType, 0, 0, 0], 8);
  const z = Buffer.from(require('zlib').deflateSync(rows));
  if (o.damage === 'rows') z[12] ^= 0xff;
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', ihdr),
    ...(o.extra || []).map(([type, data]) => chunk(type, data)), chunk('IDAT', z), chunk('IEND', Buffer.alloc(0))]);
}

// A JPEG with its frame header (SOF0, or `code`) giving another size.
function jpegClaiming(jpeg, width, height, code) {
  const out = Buffer.from(jpeg);
  const at = out.indexOf(Buffer.from([0xff, 0xc0]));
  if (at < 0) throw new Error('no baseline frame header in the JPEG');
  out[at + 1] = code || 0xc0;
  out.writeUInt16BE(height, at + 5);
  out.writeUInt16BE(width, at + 7);
  return out;
}

// The native game's word on each file: the files go in place of pictures its start decodes (the
// animation sheets under csb/) in a copy of its assets, and one headless run names each file it refuses
// or finds cut short in one line. Per file: null (decoded), else that line.
function nativeVerdicts(game, assets, files) {
  const slots = fs.readdirSync(path.join(assets, 'csb')).filter((d) => /^[a-z]+\d$/.test(d)).sort()
    .map((d) => 'csb/' + d + '/' + d.replace(/\D/g, '') + '.png');
  if (slots.length < files.length) throw new Error('only ' + slots.length + ' sheets under ' + assets + '/csb');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'moatfall-web-native-')), copy = path.join(dir, 'assets');
  const link = (from, to) => {
    for (const name of fs.readdirSync(from)) {
      const f = path.join(from, name), t = path.join(to, name);
      if (fs.statSync(f).isDirectory()) {
        fs.mkdirSync(t);
        link(f, t);
      } else {
        fs.symlinkSync(f, t);
      }
    }
  };
  fs.mkdirSync(copy);
  link(assets, copy);
  files.forEach((bytes, i) => {
    fs.unlinkSync(path.join(copy, slots[i]));
    fs.writeFileSync(path.join(copy, slots[i]), bytes);
  });
  // Drawn once, so that every picture the start asks for has been decoded before the run ends.
  const run = require('child_process').spawnSync(game, ['--headless', '--assets', copy, '--store',
    path.join(dir, 's.db'), '--frames', '3', '--screenshot', '3:' + path.join(dir, 'shot.png')], { encoding: 'utf8' });
  fs.rmSync(dir, { recursive: true, force: true });
  if (run.status !== 0) throw new Error('the native game failed: ' + (run.stderr || '').slice(-300));
  const lines = (run.stdout + run.stderr).split('\n');
  return slots.slice(0, files.length).map((slot) => {
    const said = lines.filter((l) => l.includes(slot));
    if (said.length > 1) throw new Error('the native game named ' + slot + ' in ' + said.length + ' lines');
    return said[0] || null;
  });
}

// Files of each kind through the page's decoder (decode.js) as the game takes pictures, against the
// game's own decoder in the page and the native game: the page must be on its first screen. Throws on
// the first file where they disagree.
async function picturesAsNatively(page, game) {
  const assets = path.join(path.dirname(game), 'assets');
  const gamma = (g) => { const b = Buffer.alloc(4); b.writeUInt32BE(g, 0); return b; };
  const text = ['tEXt', Buffer.from('Comment\0a picture')];
  const jpeg = fs.readFileSync(path.join(assets, 'zq_sp.jpg'));
  // [what, file, whether the browser decodes it, whether its decoder must not even be asked]. A
  // picture over the limits must never reach the browser's decoder, which would allocate what its
  // header asks for. (A zlib checksum of its own wrong, the chunks' right, is the one damage the
  // browser still shows while the game refuses it: docs/web.md.)
  const cases = [
    ['a plain RGBA picture', pngFile(20, 10, 6, 8), true],
    ['a plain grey one', pngFile(20, 10, 0, 8), true],
    ['one with the screen\'s gamma', pngFile(20, 10, 6, 8, { extra: [['gAMA', gamma(45455)]] }), true],
    ['one with a comment', pngFile(20, 10, 6, 8, { extra: [text] }), true],
    ['16 bits a channel', pngFile(8, 4, 6, 16), false],
    ['16 bits of grey', pngFile(8, 4, 0, 16), false],
    ['a gamma of its own', pngFile(20, 10, 6, 8, { extra: [['gAMA', gamma(100000)]] }), false],
    ['damaged rows', pngFile(20, 10, 6, 8, { damage: 'rows' }), false],
    ['a damaged header checksum', pngFile(20, 10, 6, 8, { damage: 'IHDR' }), false],
    ['a damaged rows checksum', pngFile(20, 10, 6, 8, { damage: 'IDAT' }), false],
    ['a damaged comment checksum', pngFile(20, 10, 6, 8, { extra: [text], damage: 'tEXt' }), false],
    ['a damaged end checksum', pngFile(20, 10, 6, 8, { damage: 'IEND' }), false],
    ['a cut one', pngFile(20, 10, 6, 8).subarray(0, 60), false],
    ['over the pixel limit', pngFile(8192, 4097, 0, 8), false, true],
    ['a side over the limit', pngFile(16385, 1, 0, 8), false, true],
    ['a header of 12000 x 12000 pixels', pngFile(20, 10, 6, 8, { claim: [12000, 12000] }), false, true],
    ['a header of no width', pngFile(20, 10, 6, 8, { claim: [0, 10] }), false, true],
    ['a JPEG', jpeg, true],
    ['a JPEG cut short', jpeg.subarray(0, jpeg.length >> 1), false],
    ['a JPEG frame header of 12000 x 12000 pixels', jpegClaiming(jpeg, 12000, 12000), false, true],
    ['a progressive JPEG frame header over the side limit', jpegClaiming(jpeg, 16385, 16, 0xc2), false, true],
  ];
  const native = nativeVerdicts(game, assets, cases.map(([, file]) => file));
  const results = await page.evaluate((files) => new Promise((resolve) => {
    const pictures = window.browserPictures;
    if (!pictures) return resolve(null);
    // The browser's decoder is asked from within expect, once the page's first check is done.
    const plain = window.createImageBitmap;
    let asked = 0;
    window.createImageBitmap = function () {
      asked++;
      return plain.apply(window, arguments);
    };
    const paths = files.map(([jpeg, bytes], i) => {
      const p = '/tmp/kind-' + i + (jpeg ? '.jpg' : '.png');
      FS.writeFile(p, new Uint8Array(bytes));
      const before = asked;
      pictures.expect(p);
      return [p, asked > before];
    });
    window.createImageBitmap = plain;
    const compare = () => {
      if (!paths.every(([p]) => pictures.ready(p))) return setTimeout(compare, 20);
      resolve(paths.map(([p, wasAsked]) => {
        const own = Module.ccall('engine_picture_hash', 'number', ['string'], [p]) >>> 0;
        const taken = pictures.take(p);
        if (!taken) return [own, null, wasAsked];
        const rows = new Uint8Array(taken[1] * taken[2] * 4);
        let h = 0x811c9dc5;
        if (pictures.rows(taken[0], rows, 0))
          for (let i = 0; i < rows.length; i++) h = Math.imul(h ^ rows[i], 0x01000193) >>> 0;
        pictures.release(taken[0]);
        return [own, h >>> 0, wasAsked];
      }));
    };
    compare();
  }), cases.map(([, file]) => [file[0] === 0xff, Array.from(file)]));
  if (!results) throw new Error('the browser decodes no pictures here');
  cases.forEach(([what, , browserDecodes, neverAsked], i) => {
    const [own, browser, asked] = results[i];
    const refused = native[i] !== null && !/truncated/.test(native[i]);
    if ((own === 0) !== refused)
      throw new Error(what + ': the game\'s decoder in the page ' + (own ? 'decodes it' : 'refuses it') +
        ', natively: ' + (native[i] || 'decoded'));
    if (browserDecodes && (browser === null || browser !== own))
      throw new Error(what + ': the browser gave ' + browser + ', the game\'s decoder ' + own);
    if (!browserDecodes && browser !== null)
      throw new Error(what + ': the browser decoded it (' + browser + '; natively: ' + (native[i] || 'decoded') + ')');
    if (neverAsked && asked) throw new Error(what + ': the browser\'s decoder was asked to decode it');
  });
}

module.exports = { lit, runChecks, difference, find, picturesAsNatively };
