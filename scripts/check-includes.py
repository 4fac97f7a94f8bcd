#!/usr/bin/env python3
"""Fails on an #include that points the wrong way:
  - the engine (engine/, and its tests in tests/engine/) reaching the game or its tests,
  - a lower engine layer reaching a higher one (the order is LAYERS below; tests of a layer may use
    the layers above it, as the engine's state test resets them all),
  - SDL headers outside the SDL backend and its tests and benchmarks.
Prints one line per fault (file:line: what) and exits with 1 if there is any.

    scripts/check-includes.py [ROOT]
"""
import os
import re
import sys

# Each engine layer may include its own and the ones before it, never one after it.
LAYERS = ["core", "io", "render", "anim", "audio", "platform"]
GAME = ["app", "data", "battle", "panels", "menus"]
GAME_TESTS = ["tests/" + g for g in GAME] + ["tests/whole", "tools"]
SDL_ALLOWED = ["engine/platform/sdl/", "engine/audio/sdl/", "bench/sdl/", "tests/engine/platform/sdl/"]
SOURCES = ["engine", "app", "data", "battle", "panels", "menus", "tests", "tools", "bench"]
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def layer_of(path):
    """The engine layer a path (relative to the root) belongs to, or None."""
    if not path.startswith("engine/"):
        return None
    first = path[len("engine/"):].split("/", 1)[0]
    return first if first in LAYERS else None


def under(path, folders):
    return any(path == f or path.startswith(f + "/") for f in folders)


def faults(root, path):
    is_engine = under(path, ["engine", "tests/engine"])
    own_layer = layer_of(path)
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for n, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, target = m.groups()
            where = "%s:%d" % (path, n)
            if kind == "<":
                if target.startswith("SDL") and not any(path.startswith(a) for a in SDL_ALLOWED):
                    yield "%s: SDL header <%s> outside the SDL backend" % (where, target)
                continue
            if not under(target, SOURCES):  # relative to the including file
                target = os.path.normpath(os.path.join(os.path.dirname(path), target))
            if is_engine and under(target, GAME + GAME_TESTS + ["tests/app"]):
                yield "%s: the engine includes the game's \"%s\"" % (where, target)
            target_layer = layer_of(target)
            if own_layer and target_layer and LAYERS.index(target_layer) > LAYERS.index(own_layer):
                yield "%s: engine layer %s includes the higher layer %s (\"%s\")" % (
                    where, own_layer, target_layer, target)


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    found = []
    for top in SOURCES:
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    found += faults(root, os.path.relpath(os.path.join(dirpath, name), root))
    for line in found:
        print(line)
    if found:
        print("check-includes: %d include(s) point the wrong way (order: %s < game)" % (
            len(found), " < ".join(LAYERS)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
