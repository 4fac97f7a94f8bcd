#!/usr/bin/env python3
"""Fails on an #include that points the wrong way:
  - the engine (engine/, and its tests in tests/engine/) reaching the game or its tests,
  - a lower engine layer reaching a higher one (the order is LAYERS below; tests of a layer may use
    the layers above it, as the engine's state test resets them all),
  - a lower part of the game reaching a higher one (the order is GAME_ORDER below; the game's tests
    and tools may use every part),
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
# The game's parts, each of which may include its own and the ones before it: the data; the kit every
# screen builds with (node builders, the key table, and the hand-overs the screens ask for, declared
# here and made by the flow); the battle; the panels over it (one GameLayer across both: the battle's
# steps call members the panels define); the menus; the flow on top (application, scenes, hand-overs).
GAME_ORDER = ["data", "kit", "battle", "panels", "menus", "flow"]
KIT = ["app/NodeBuilders.h", "app/NodeBuilders.cpp", "app/RemoteKeys.h", "app/RemoteKeys.cpp",
       "app/SceneFlow.h"]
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


def part_of(path):
    """The game part a source path (relative to the root) belongs to, or None."""
    if path in KIT:
        return "kit"
    first = path.split("/", 1)[0]
    if first == "app":
        return "flow"
    return first if first in GAME_ORDER else None


def under(path, folders):
    return any(path == f or path.startswith(f + "/") for f in folders)


def faults(root, path):
    is_engine = under(path, ["engine", "tests/engine"])
    own_layer = layer_of(path)
    own_part = part_of(path)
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
            target_part = part_of(target)
            if own_part and target_part and GAME_ORDER.index(target_part) > GAME_ORDER.index(own_part):
                yield "%s: game part %s includes the higher part %s (\"%s\")" % (
                    where, own_part, target_part, target)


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
        print("check-includes: %d include(s) point the wrong way (order: %s < game; %s)" % (
            len(found), " < ".join(LAYERS), " < ".join(GAME_ORDER)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
