// The site's service worker: keeps every file of one build in a cache named after that build, so the
// game plays without a network after a first visit. A new build is fetched whole into its own cache,
// each file checked against the build's list, before it may take over; taking over drops the caches
// of older builds, so a page never gets files of two builds. The build's name and list are written
// into this file when the site is made.
'use strict';
var BUILD = '@BUILD@';
var FILES = @FILES@; // [path, SHA-256 hex] of every file of the build
var CACHE = 'moatfall-' + BUILD;

function hex(buffer) {
  return Array.prototype.map.call(new Uint8Array(buffer), function (b) {
    return (b < 16 ? '0' : '') + b.toString(16);
  }).join('');
}

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return Promise.all(FILES.map(function (file) {
      // Asked of the server again, never taken from the browser's HTTP cache unasked (it may hold the
      // build before); a server's "not modified" lets that copy serve instead of a second download of
      // what the page has just fetched. The list's hash checks each file either way.
      return fetch(new Request(file[0], { cache: 'no-cache' })).then(function (response) {
        if (!response.ok) throw new Error(file[0] + ': ' + response.status);
        return response.clone().arrayBuffer().then(function (bytes) {
          return crypto.subtle.digest('SHA-256', bytes);
        }).then(function (digest) {
          // The server changed builds while this one was fetched: this worker is not installed.
          if (hex(digest) !== file[1]) throw new Error(file[0] + ' is not of build ' + BUILD);
          return cache.put(file[0], response);
        });
      });
    }));
  }).catch(function (e) {
    return caches.delete(CACHE).then(function () {
      throw e;
    });
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) {
      return n.indexOf('moatfall-') === 0 && n !== CACHE;
    }).map(function (n) {
      return caches.delete(n);
    }));
  }));
});

// The page asks a waiting build to take over before it loads anything of its own.
self.addEventListener('message', function (event) {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  var scope = self.registration.scope;
  if (request.method !== 'GET' || request.url.indexOf(scope) !== 0) return;
  var path = request.url.slice(scope.length).replace(/[?#].*$/, '');
  if (path === '') path = 'index.html';
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(path).then(function (hit) {
      return hit || fetch(request);
    });
  }));
});
