#!/usr/bin/env python3
"""Packs the generated assets tree into one file for the page to download with a progress bar.

    pack-assets.py ASSETS_DIR PACK_FILE MANIFEST_FILE [NAME=FILE ...]

The manifest lists each file's path under the tree with its offset and size in the pack; the page
writes them into the game's file system before it starts. Files go in path order, so a pack is the
same for the same tree. NAME=FILE packs FILE in place of the tree's NAME (a smaller font).
"""
import json
import os
import sys


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__.strip().splitlines()[2].strip())
    root, pack_path, manifest_path = sys.argv[1:4]
    replaced = dict(arg.split("=", 1) for arg in sys.argv[4:])
    if not os.path.isdir(root) or not os.listdir(root):
        sys.exit("pack-assets: assets folder '%s' is missing or empty" % root)
    files = []
    for folder, dirs, names in os.walk(root):
        dirs.sort()
        for name in sorted(names):
            full = os.path.join(folder, name)
            files.append(os.path.relpath(full, root).replace(os.sep, "/"))
    files.sort()
    entries = []
    offset = 0
    with open(pack_path, "wb") as pack:
        for rel in files:
            with open(replaced.pop(rel, os.path.join(root, rel)), "rb") as f:
                data = f.read()
            pack.write(data)
            entries.append([rel, offset, len(data)])
            offset += len(data)
    if replaced:
        sys.exit("pack-assets: no %s in the tree to replace" % ", ".join(sorted(replaced)))
    with open(manifest_path, "w") as m:
        json.dump({"size": offset, "files": entries}, m, separators=(",", ":"))


if __name__ == "__main__":
    main()
