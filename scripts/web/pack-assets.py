#!/usr/bin/env python3
"""Packs the generated assets tree into a few files for the page to download with a progress bar.

    pack-assets.py [--pictures CACHE_DIR] ASSETS_DIR SITE_DIR START_LIST [NAME=FILE ...]

START_LIST is what scripts/web/start-files.py wrote: per language ("first" for the one without a folder
of its own, else its code), the files the game opens until its first screen takes keys, and the ones of
those it loads only asynchronously ("asynchronous"). The packs: assets-start.pack holds the files every
language opens at start, assets-start-CODE.pack the ones only that language opens,
assets-start-late.pack those every language loads only asynchronously (the game may start before them
and waits for each as it comes: "late"), and assets-rest.pack everything else. assets.json lists each
pack (its file, its size, the language it starts, "late", "rest" for the last) with each file's path
under the tree, offset and size in it; the page downloads its language's start-up packs, starts the
game, and then the others.
Files go in path order, so a pack is the same for the same tree. NAME=FILE packs FILE in place of the
tree's NAME (a smaller font). A start-up name the tree does not have is left out with one line.
--pictures packs each PNG picture recompressed by optipng where that is smaller: the same pixels in the
same colour type and depth, a fifth fewer bytes to download; each is made once, kept in CACHE_DIR
under its original's SHA-256.
"""
import concurrent.futures
import hashlib
import json
import os
import shutil
import subprocess
import sys


def smaller_pictures(root, files, cache):
    """{name: recompressed file} for the tree's PNG files, made where CACHE has none yet."""
    if not shutil.which("optipng"):
        sys.exit("pack-assets: --pictures needs optipng (Debian: optipng)")
    os.makedirs(cache, exist_ok=True)
    pictures = {}
    for rel in files:
        if rel.endswith(".png"):
            with open(os.path.join(root, rel), "rb") as f:
                pictures[rel] = os.path.join(cache, hashlib.sha256(f.read()).hexdigest() + ".png")

    # Pictures with the same bytes share one file in the cache: each is made once, by one worker.
    sources = {}
    for rel in sorted(pictures):
        sources.setdefault(pictures[rel], rel)

    def make(out):
        rel = sources[out]
        if os.path.exists(out):
            return None
        # Lossless: no change of colour type, bit depth or palette, only the filters and the deflate.
        # Named after this process too: another build may be filling the same cache.
        work = "%s.%d.part" % (out, os.getpid())
        run = subprocess.run(["optipng", "-o2", "-nc", "-nb", "-np", "-quiet", "-force", "-out", work,
                              os.path.join(root, rel)], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if run.returncode != 0:
            return "%s: %s" % (rel, run.stderr.strip() or "optipng failed")
        os.replace(work, out)
        return None

    jobs = int(os.environ.get("JOBS") or os.cpu_count() or 1)
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        errors = [e for e in pool.map(make, sorted(sources)) if e]
    if errors:
        sys.exit("pack-assets: recompressing pictures failed: " + "; ".join(errors[:3]))
    return {rel: out for rel, out in pictures.items() if os.path.getsize(out) < os.path.getsize(os.path.join(root, rel))}


def tree(root):
    files = []
    for folder, dirs, names in os.walk(root):
        dirs.sort()
        for name in names:
            files.append(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return sorted(files)


def main():
    args = sys.argv[1:]
    cache = None
    if args[:1] == ["--pictures"] and len(args) > 1:
        cache, args = args[1], args[2:]
    if len(args) < 3:
        sys.exit(__doc__.strip().splitlines()[2].strip())
    root, site, start_list = args[:3]
    replaced = dict(arg.split("=", 1) for arg in args[3:])
    if not os.path.isdir(root) or not os.listdir(root):
        sys.exit("pack-assets: assets folder '%s' is missing or empty" % root)
    try:
        with open(start_list, encoding="utf-8") as f:
            starts = json.load(f)
        late = starts.pop("asynchronous", []) if isinstance(starts, dict) else []
        if not isinstance(late, list) or not all(isinstance(n, str) for n in late):
            raise ValueError("\"asynchronous\" is no list of names")
        if not isinstance(starts, dict) or "first" not in starts or not all(
                isinstance(v, list) and all(isinstance(n, str) for n in v) for v in starts.values()):
            raise ValueError("no list of names per language, with one for \"first\"")
    except (OSError, ValueError) as e:
        sys.exit("pack-assets: start-up list '%s': %s" % (start_list, e))
    files = tree(root)
    present = set(files)
    smaller = smaller_pictures(root, files, cache) if cache else {}
    for code, names in sorted(starts.items()):
        for name in sorted(set(names) - present):
            print("pack-assets: %s start-up file %s is not in the tree; left out" % (code, name), file=sys.stderr)
    sets = {code: set(names) & present for code, names in starts.items()}
    common = set.intersection(*sets.values())
    late = common & set(late)
    packs = [("assets-start.pack", {"start": True}, common - late)]
    if late:
        packs.append(("assets-start-late.pack", {"start": True, "late": True}, late))
    for code in sorted(sets):
        packs.append(("assets-start-%s.pack" % code, {"lang": code}, sets[code] - common))
    packs.append(("assets-rest.pack", {"rest": True}, present - set.union(*sets.values())))
    listing = []
    for pack_name, what, names in packs:
        entries = []
        offset = 0
        with open(os.path.join(site, pack_name), "wb") as pack:
            for rel in sorted(names):
                with open(replaced.pop(rel, smaller.get(rel, os.path.join(root, rel))), "rb") as f:
                    data = f.read()
                pack.write(data)
                entries.append([rel, offset, len(data)])
                offset += len(data)
        listing.append(dict(what, file=pack_name, size=offset, files=entries))
    if replaced:
        sys.exit("pack-assets: no %s in the tree to replace" % ", ".join(sorted(replaced)))
    with open(os.path.join(site, "assets.json"), "w") as m:
        json.dump({"packs": listing}, m, separators=(",", ":"))


if __name__ == "__main__":
    main()
