#!/usr/bin/env python3
"""Writes the site's service worker: its build name and the list of the site's files with their SHA-256.

    service-worker.py TEMPLATE SITE_DIR

The name is made from the files' contents, so every build whose files differ has its own, and the
same files give the same name. The worker itself (sw.js) is not in its list, nor the brotli copies
(NAME.br) a server may send in the files' place.
"""
import hashlib
import json
import os
import sys


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[2].strip())
    template, site = sys.argv[1:3]
    files = []
    for folder, dirs, names in os.walk(site):
        dirs.sort()
        for name in sorted(names):
            rel = os.path.relpath(os.path.join(folder, name), site).replace(os.sep, "/")
            if rel == "sw.js" or rel.endswith(".br"):
                continue
            with open(os.path.join(site, rel), "rb") as f:
                files.append([rel, hashlib.sha256(f.read()).hexdigest()])
    if not any(rel == "index.html" for rel, _ in files):
        sys.exit("service-worker: no index.html in '%s'" % site)
    build = hashlib.sha256(json.dumps(sorted(files)).encode()).hexdigest()[:16]
    text = open(template, encoding="utf-8").read()
    if "'@BUILD@'" not in text or "@FILES@" not in text:
        sys.exit("service-worker: '%s' has no @BUILD@ and @FILES@ to fill" % template)
    text = text.replace("@BUILD@", build).replace("@FILES@", json.dumps(files, separators=(",", ":")))
    with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as f:
        f.write(text)
    print(build)


if __name__ == "__main__":
    main()
