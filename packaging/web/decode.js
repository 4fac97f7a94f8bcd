// Pictures decoded by the browser's own decoder for the game: it decodes off the page's thread and
// many at once, where the game's wasm decodes one picture after another on the page's one thread. The
// game tells it when a picture's decode is queued (expect), asks whether it is done (ready), takes the
// bitmap (take) and makes its texture from it (upload), asking for RGBA rows in its memory only where
// it needs them (rows). The page hands over the files the game opens at its start as they arrive
// (ahead), so that those are decoded while the game's program compiles. Both must be exactly the
// pixels the game's own decoder gives: no premultiplied alpha, no colour conversion. A first check on
// two small pictures whose rows are known decides whether this browser gives them so; where it does
// not, or has no createImageBitmap or WebGL, nothing is ever ready-made and the game decodes as
// before. A file the game's decoder would refuse (too large by its header, damaged) is never the
// browser's: the game's decoder then says what is wrong with it, as on a desktop. The page hands this
// to the game as Module.pictures. Written for the older browsers of television sets too (no arrow
// functions, no async functions).
(function () {
  'use strict';

  if (typeof window.createImageBitmap !== 'function' || typeof window.Promise !== 'function' ||
      typeof window.Blob !== 'function') return;

  var OPTIONS = { premultiplyAlpha: 'none', colorSpaceConversion: 'none' };
  // A picture the browser has not decoded after this long is left to the game (a decode that never
  // ends must not hold the start).
  var PATIENCE_MS = 3000;
  // A picture decoded ahead that the game has not asked for after this long is let go.
  var UNASKED_MS = 30000;
  // The game's limits on a picture's size, { side, pixels }: the longest side, and the pixels of one
  // picture. The build writes the game's own here (it prints them); the game hands them again with
  // each picture it expects, the side lowered to its renderer's where that is shorter. Without them
  // the browser decodes nothing.
  var limits = null; // picture limits

  // 4 x 1 RGBA, alpha 0 (with colour), 128, 1 and 254: premultiplying or converting changes some.
  var PNG_PROBE = 'iVBORw0KGgoAAAANSUhEUgAAAAQAAAABCAYAAAD5PA/NAAAAGUlEQVR42mP4z8DAwHXCt4GRiZnx1+8//' +
    'wAqjwaVIPTfJAAAAABJRU5ErkJggg==';
  var PNG_ROWS = [255, 0, 0, 0, 10, 200, 77, 128, 1, 2, 3, 1, 250, 251, 252, 254];
  // 16 x 16, colour subsampled 2 x 2: the inverse transform and the upsampling must be the game's
  // decoder's (its rows' FNV-1a hash).
  var JPEG_PROBE =
    '/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAYEBQYFBAYGBQYHBwYIChAKCgkJChQODwwQFxQYGBcUFhYaHSUfGhsjHBYW' +
    'ICwgIyYnKSopGR8tMC0oMCUoKSj/2wBDAQcHBwoIChMKChMoGhYaKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgo' +
    'KCgoKCgoKCgoKCgoKCgoKCj/wAARCAAQABADASIAAhEBAxEB/8QAFgABAQEAAAAAAAAAAAAAAAAABwUG/8QAJhAAAQIEBQQD' +
    'AAAAAAAAAAAAAQIRAwQFMQYhIkGBEhNh8BUjQv/EABUBAQEAAAAAAAAAAAAAAAAAAAAB/8QAIhEAAQIEBwEAAAAAAAAAAAAA' +
    'AQMRAAIFMQQGEhMhM1GR/9oADAMBAAIRAxEAPwA1oeHAm6AOm+zet44bSi0PDgTeGB032b1vHDabPw8vSJaJMVCJCl5dTfbE' +
    'UEJQxbMlgM2HGzadHEr2FqPG7U1VoC1R0hSDLpVGSADupAIBys75bfmY2qKr9QMz+AmGWqyso+3KZtN2BLXa3vH2P//Z';
  var JPEG_HASH = 0x9740381d;

  // ---- Rows from a decoded bitmap ------------------------------------------------------------------
  // A 2D canvas keeps its pixels premultiplied, so reading one back rounds the colour of every pixel
  // that is not opaque; a WebGL texture takes the bitmap's rows as they are and gives them back.
  var gl = null, texture = null, framebuffer = null;
  function reader() {
    if (gl) return gl;
    try {
      var canvas = document.createElement('canvas');
      canvas.width = canvas.height = 1;
      var c = canvas.getContext('webgl', { alpha: true, antialias: false, depth: false, stencil: false }) ||
              canvas.getContext('experimental-webgl');
      if (!c) return null;
      texture = c.createTexture();
      framebuffer = c.createFramebuffer();
      c.bindTexture(c.TEXTURE_2D, texture);
      c.texParameteri(c.TEXTURE_2D, c.TEXTURE_MIN_FILTER, c.NEAREST);
      c.texParameteri(c.TEXTURE_2D, c.TEXTURE_MAG_FILTER, c.NEAREST);
      c.texParameteri(c.TEXTURE_2D, c.TEXTURE_WRAP_S, c.CLAMP_TO_EDGE);
      c.texParameteri(c.TEXTURE_2D, c.TEXTURE_WRAP_T, c.CLAMP_TO_EDGE);
      c.pixelStorei(c.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
      c.pixelStorei(c.UNPACK_COLORSPACE_CONVERSION_WEBGL, c.NONE);
      c.pixelStorei(c.UNPACK_FLIP_Y_WEBGL, false);
      c.pixelStorei(c.PACK_ALIGNMENT, 1);
      c.bindFramebuffer(c.FRAMEBUFFER, framebuffer);
      gl = c;
    } catch (e) {
      gl = null;
    }
    return gl;
  }

  // The bitmap's rows, top row first, into `into` (width x height x 4 bytes); false when WebGL refused.
  function readRows(bitmap, into) {
    var c = reader();
    if (!c) return false;
    while (c.getError() !== c.NO_ERROR) {}
    c.texImage2D(c.TEXTURE_2D, 0, c.RGBA, c.RGBA, c.UNSIGNED_BYTE, bitmap);
    c.framebufferTexture2D(c.FRAMEBUFFER, c.COLOR_ATTACHMENT0, c.TEXTURE_2D, texture, 0);
    if (c.checkFramebufferStatus(c.FRAMEBUFFER) !== c.FRAMEBUFFER_COMPLETE) return false;
    // The texture's first row is the bitmap's top one, and readPixels starts at row 0.
    c.readPixels(0, 0, bitmap.width, bitmap.height, c.RGBA, c.UNSIGNED_BYTE, into);
    var ok = c.getError() === c.NO_ERROR;
    // Let go of the picture's memory in the reader.
    c.texImage2D(c.TEXTURE_2D, 0, c.RGBA, 1, 1, 0, c.RGBA, c.UNSIGNED_BYTE, null);
    return ok;
  }

  // ---- Decoding ------------------------------------------------------------------------------------
  function typeOf(path) {
    return /\.jpe?g$/i.test(path) ? 'image/jpeg' : /\.png$/i.test(path) ? 'image/png' : '';
  }

  function bitmapOf(bytes, type) {
    return window.createImageBitmap(new Blob([bytes], { type: type }), OPTIONS);
  }

  function bytesOf(base64) {
    var text = window.atob(base64), bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    return bytes;
  }

  function hash(bytes) {
    var h = 0x811c9dc5;
    for (var i = 0; i < bytes.length; i++) h = Math.imul(h ^ bytes[i], 0x01000193) >>> 0;
    return h;
  }

  // Whether this browser decodes both probes to the game decoder's rows; `done` hears true or false.
  function probe(done) {
    var answered = false;
    function answer(ok) {
      if (answered) return;
      answered = true;
      done(ok);
    }
    try {
      Promise.all([bitmapOf(bytesOf(PNG_PROBE), 'image/png'), bitmapOf(bytesOf(JPEG_PROBE), 'image/jpeg')])
        .then(function (bitmaps) {
          var png = new Uint8Array(16), jpeg = new Uint8Array(16 * 16 * 4);
          var ok = bitmaps[0].width === 4 && bitmaps[0].height === 1 && readRows(bitmaps[0], png) &&
                   bitmaps[1].width === 16 && bitmaps[1].height === 16 && readRows(bitmaps[1], jpeg) &&
                   hash(jpeg) === JPEG_HASH;
          for (var i = 0; ok && i < PNG_ROWS.length; i++) ok = png[i] === PNG_ROWS[i];
          bitmaps.forEach(function (b) { if (b.close) b.close(); });
          answer(ok);
        }, function () {
          answer(false);
        });
    } catch (e) {
      answer(false);
    }
    setTimeout(function () { answer(false); }, PATIENCE_MS);
  }

  // ---- What is the browser's to decode -----------------------------------------------------------
  function word(bytes, i) {
    return ((bytes[i] << 24) | (bytes[i + 1] << 16) | (bytes[i + 2] << 8) | bytes[i + 3]) >>> 0;
  }

  // The size a picture's header gives, [width, height], or null where there is none to be read.
  function pngSize(bytes) {
    // The signature, then IHDR as the first chunk (a decoder refuses any other order).
    if (bytes.length < 33 || word(bytes, 8) !== 13 || word(bytes, 12) !== 0x49484452) return null;
    return [word(bytes, 16), word(bytes, 20)];
  }
  function jpegSize(bytes) {
    if (bytes.length < 4 || bytes[0] !== 0xff || bytes[1] !== 0xd8) return null;
    var at = 2;
    for (;;) {
      // A marker is 0xFF (any more of them fill) and a code; bytes before it are skipped, as the
      // game's decoder skips them.
      while (at < bytes.length && bytes[at] !== 0xff) at++;
      while (at < bytes.length && bytes[at] === 0xff) at++;
      if (at + 2 >= bytes.length) return null;
      var code = bytes[at++];
      // Codes with no segment: the restart markers, TEM and stuffing.
      if ((code >= 0xd0 && code <= 0xd7) || code === 0x01 || code === 0x00) continue;
      // The end of the picture, another start, or the scan with no frame header before it.
      if (code === 0xd9 || code === 0xd8 || code === 0xda) return null;
      // A frame header, of any coding (baseline, extended, progressive, lossless; Huffman or
      // arithmetic): its height, then its width, after the length and the sample precision.
      if (code >= 0xc0 && code <= 0xcf && code !== 0xc4 && code !== 0xc8 && code !== 0xcc) {
        if (at + 7 > bytes.length) return null;
        return [(bytes[at + 5] << 8) | bytes[at + 6], (bytes[at + 3] << 8) | bytes[at + 4]];
      }
      at += (bytes[at] << 8) | bytes[at + 1];
    }
  }

  // Whether the header's size is within the game's limits (its decoder allocates the picture's rows
  // from it, as the browser's does: a crafted header must not cost the page hundreds of megabytes).
  function withinLimits(size) {
    return !!limits && !!size && size[0] > 0 && size[1] > 0 && size[0] <= limits.side &&
           size[1] <= limits.side && size[0] * size[1] <= limits.pixels;
  }

  // CRC-32 as PNG chunks carry it, four bytes a step.
  var CRC = new Int32Array(1024);
  (function () {
    for (var n = 0; n < 256; n++) {
      var c = n;
      for (var k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      CRC[n] = c;
    }
    for (n = 0; n < 256; n++) {
      for (k = 1, c = CRC[n]; k < 4; k++) CRC[k * 256 + n] = c = CRC[c & 0xff] ^ (c >>> 8);
    }
  })();
  function crc32(bytes, from, to) {
    var c = -1, i = from;
    for (; i + 4 <= to; i += 4) {
      c ^= bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16) | (bytes[i + 3] << 24);
      c = CRC[768 + (c & 0xff)] ^ CRC[512 + ((c >>> 8) & 0xff)] ^ CRC[256 + ((c >>> 16) & 0xff)] ^
          CRC[c >>> 24];
    }
    for (; i < to; i++) c = CRC[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    return (c ^ -1) >>> 0;
  }

  // Whether the browser gives this PNG's pixels as the game's decoder does. That decoder brings 16 bits
  // a channel down to 8 by its own rounding and applies a gamma other than the screen's (a gAMA chunk),
  // which the browser, told to convert no colours, ignores. It refuses a file whose chunk checksums are
  // wrong, where a browser may show it. Such pictures, and cut ones, are left to the game. (A zlib
  // checksum of its own wrong, all the chunks' right, is the one damage left to the browser: see
  // docs/web.md.)
  var SCREEN_GAMMA = 45455; // the gamma of sRGB, as a gAMA chunk gives it (1/2.2 x 100000)
  function plainPng(bytes) {
    for (var at = 8; at + 12 <= bytes.length;) {
      var length = word(bytes, at), end = at + 8 + length;
      if (end + 4 > bytes.length || crc32(bytes, at + 4, end) !== word(bytes, end)) return false;
      var name = word(bytes, at + 4);
      if (name === 0x49454e44) return true; // IEND
      if (name === 0x49484452 && length >= 13 && bytes[at + 16] === 16) return false; // IHDR
      if (name === 0x67414d41 && length === 4 && word(bytes, at + 8) !== SCREEN_GAMMA) return false; // gAMA
      at = end + 4;
    }
    return false;
  }

  // Whether the browser may decode the file: within the limits, and decoded as the game would.
  function browsersToDecode(bytes, type) {
    if (type === 'image/png') return withinLimits(pngSize(bytes)) && plainPng(bytes);
    return withinLimits(jpegSize(bytes));
  }

  // Per path: { since, bytes (until its decode starts), bitmap (once decoded), failed, dropped, expected }.
  var pictures = {};
  var usable = null; // null while the probe runs
  var early = [];    // paths expected meanwhile

  function start(path) {
    var type = typeOf(path), entry = pictures[path];
    var bytes = entry.bytes;
    entry.bytes = null;
    try {
      if (!bytes) bytes = window.FS.readFile(path);
    } catch (e) {}
    if (!bytes || !browsersToDecode(bytes, type)) {
      entry.failed = true; // the game decodes it, or says why it cannot
      return;
    }
    bitmapOf(bytes, type).then(function (bitmap) {
      if (entry.dropped) {
        if (bitmap.close) bitmap.close();
        return;
      }
      entry.bitmap = bitmap;
      // Decoded ahead for a start the game then went another way: not kept for ever.
      if (!entry.expected) setTimeout(function () { if (!entry.expected) drop(path); }, UNASKED_MS);
    }, function () {
      entry.failed = true; // the game's decoder says what is wrong with the file
    });
  }

  function begin(path, bytes, expected) {
    pictures[path] = { since: Date.now(), bytes: bytes, bitmap: null, failed: false, dropped: false,
                       expected: expected };
    if (usable) start(path);
    else early.push(path);
  }

  function settled(entry) {
    return !!entry.bitmap || entry.failed || Date.now() - entry.since > PATIENCE_MS;
  }

  function drop(path) {
    var entry = pictures[path];
    if (!entry) return;
    delete pictures[path];
    entry.dropped = true;
    if (entry.bitmap && entry.bitmap.close) entry.bitmap.close();
  }

  // Bitmaps the game took, by number, until it lets go of them.
  var taken = {}, nextNumber = 1;

  // Into the texture bound in the game's WebGL context, which the game made at the bitmap's size.
  function upload(bitmap, c) {
    var premultiply = c.getParameter(c.UNPACK_PREMULTIPLY_ALPHA_WEBGL);
    var conversion = c.getParameter(c.UNPACK_COLORSPACE_CONVERSION_WEBGL);
    var flip = c.getParameter(c.UNPACK_FLIP_Y_WEBGL);
    c.pixelStorei(c.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
    c.pixelStorei(c.UNPACK_COLORSPACE_CONVERSION_WEBGL, c.NONE);
    c.pixelStorei(c.UNPACK_FLIP_Y_WEBGL, false);
    // The whole level again at the same size: from a bitmap that is quicker than a sub-image. No
    // getError after it: that would wait for the upload to finish, one picture after another.
    var ok = true;
    try {
      c.texImage2D(c.TEXTURE_2D, 0, c.RGBA, c.RGBA, c.UNSIGNED_BYTE, bitmap);
    } catch (e) {
      ok = false;
    }
    c.pixelStorei(c.UNPACK_PREMULTIPLY_ALPHA_WEBGL, premultiply);
    c.pixelStorei(c.UNPACK_COLORSPACE_CONVERSION_WEBGL, conversion);
    c.pixelStorei(c.UNPACK_FLIP_Y_WEBGL, flip);
    return ok;
  }

  window.browserPictures = {
    taken: 0, // pictures the game took from here (for the page's checks)
    // The game's limits on a picture's size, as it applies them now.
    limit: function (side, pixels) {
      limits = { side: side, pixels: pixels };
    },
    // A decode of the file at `path` (in the game's file system) is queued in the game.
    expect: function (path) {
      var entry = pictures[path];
      if (entry) {
        entry.expected = true;
        entry.since = Date.now();
      }
      if (usable === false || entry || !typeOf(path)) return;
      begin(path, null, true);
    },
    // The bytes of a file the game will open at its start (in the game's file system at `path` once it
    // runs), handed over by the page as they arrive, so that the browser decodes it before the game
    // asks for it.
    ahead: function (path, bytes) {
      if (usable === false || pictures[path] || !typeOf(path)) return;
      begin(path, bytes, false);
    },
    // False while the browser is still decoding it.
    ready: function (path) {
      var entry = pictures[path];
      return !entry || settled(entry);
    },
    // The decoded picture, the game's from now on: [number, width, height], else null (the game
    // decodes it itself).
    take: function (path) {
      var entry = pictures[path];
      if (!entry) return null;
      var bitmap = entry.bitmap;
      entry.bitmap = null;
      drop(path);
      if (!bitmap) return null;
      var number = nextNumber++;
      taken[number] = bitmap;
      window.browserPictures.taken++;
      return [number, bitmap.width, bitmap.height];
    },
    // Its RGBA rows, top row first, into `heap` at `at`; true when written.
    rows: function (number, heap, at) {
      var bitmap = taken[number];
      return !!bitmap && readRows(bitmap, heap.subarray(at, at + bitmap.width * bitmap.height * 4));
    },
    // Into the texture bound in the WebGL context `c`; true when written.
    upload: function (number, c) {
      var bitmap = taken[number];
      return !!bitmap && upload(bitmap, c);
    },
    release: function (number) {
      var bitmap = taken[number];
      delete taken[number];
      if (bitmap && bitmap.close) bitmap.close();
    }
  };

  probe(function (ok) {
    usable = ok;
    if (!ok) {
      console.warn('moatfall: the browser does not decode pictures as the game does; the game decodes them');
    }
    var paths = early;
    early = [];
    paths.forEach(function (path) {
      if (ok) start(path);
      else drop(path);
    });
  });
})();
