// The browser side shared by the web checks and measurements: the site served on 127.0.0.1, Debian's
// Chromium launched headless through playwright-core, pages that collect the game's console lines.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const { chromium } = require(process.env.DRIVER);

const SITE = process.env.SITE;

// ---- The site on 127.0.0.1 ------------------------------------------------------------------------
const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.json': 'application/json', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json' };
// A file's brotli copy beside it (NAME.br, written by the build) goes in its place, with
// Content-Encoding: br, to a browser that says it takes brotli, unless it is older than the file: then
// the file was written again after it and the copy holds what it was. To the second, since brotli
// gives its copy the file's time cut to the second. With `validators` each file goes
// with an ETag, and a request that names it is answered "not modified", as docs/web.md asks of a host.
function serve(site, validators) {
  site = site || SITE;
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const rel = path.normalize(decodeURIComponent(url.pathname)).replace(/^(\.\.[/\\])+/, '');
    const file = path.join(site, rel === '/' ? 'index.html' : rel);
    if (!file.startsWith(site) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      return res.end('not found');
    }
    const br = /\bbr\b/.test(req.headers['accept-encoding'] || '') && fs.existsSync(file + '.br') &&
      Math.floor(fs.statSync(file + '.br').mtimeMs / 1000) >= Math.floor(fs.statSync(file).mtimeMs / 1000);
    const body = br ? file + '.br' : file;
    const headers = { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Content-Length': fs.statSync(body).size, 'Cache-Control': 'no-cache', Vary: 'Accept-Encoding' };
    if (br) headers['Content-Encoding'] = 'br';
    if (validators) {
      const st = fs.statSync(body);
      headers.ETag = '"' + (br ? 'br-' : '') + st.size.toString(36) + '-' + st.mtimeMs.toString(36) + '"';
      if (req.headers['if-none-match'] === headers.ETag) {
        res.writeHead(304, { ETag: headers.ETag, 'Cache-Control': 'no-cache', Vary: 'Accept-Encoding' });
        return res.end();
      }
    }
    res.writeHead(200, headers);
    fs.createReadStream(body).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// ---- Chromium -------------------------------------------------------------------------------------
// Headless, WebGL on the software renderer, nothing reaching out to the network. Playwright gives
// each launch a new empty profile.
const FLAGS = ['--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-quic',
  '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--autoplay-policy=user-gesture-required'];
function launch(extra) {
  // Chromium's sandbox cannot run as root: only then is it off (Playwright then passes --no-sandbox).
  const root = process.getuid ? process.getuid() === 0 : false;
  return chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
    chromiumSandbox: !root, args: FLAGS.concat(extra || []) });
}

// A page that collects the game's console lines.
async function open(context, base, query) {
  const page = await context.newPage();
  page.lines = [];
  page.dumps = {};
  page.on('console', (m) => {
    const t = m.text();
    page.lines.push(t);
    const d = /^moatfall-dump (\d+) (.*)$/s.exec(t);
    if (d) page.dumps[d[1]] = JSON.parse(d[2]);
  });
  page.on('pageerror', (e) => page.lines.push('pageerror: ' + e.message));
  if (module.exports.onPage) module.exports.onPage(page);
  await page.setViewportSize({ width: 1280, height: 720 });
  await page.goto(base + '/' + (query ? '?' + query : ''));
  return page;
}

module.exports = { serve, launch, open, onPage: null };
