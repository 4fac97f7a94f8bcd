#!/usr/bin/env python3
"""Lists the asset files the game opens from its launch until its first screen takes keys, and while
the main menu's own boxes open and close, in each language: the start-up part of the browser's pack.

    start-files.py GAME ASSETS_DIR LIST_FILE

Runs the native GAME headless on ASSETS_DIR under strace (every file opened, on every thread), with
screenshots so that what only drawing opens (the system font) is opened too. Per language, one run per
way the game can begin: a fresh store (the main menu first, its help picture and exit box opened and
closed), a store it cannot keep (a FIFO: the first screen then shows a tip) and a store left on the
pass selection. The languages are the first one (no folder of its own) and each folder under lang/.
LIST_FILE gets JSON: {"first": [names], "CODE": [names], ..., "asynchronous": [names]}, names relative to
ASSETS_DIR, sorted. "asynchronous" names the files that reached the game only through the texture
cache's asynchronous loading (every opening of them, in every run, was a decode on its worker threads or
its hand-back at a frame's end, by the stack strace gives): those the game may start without, and wait
for as they arrive. With no stacks to tell (a game without symbols) it is empty.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

# Frames after the first screen takes keys (frame 1 headless): the help picture opened and closed,
# the exit box opened, its buttons flipped both ways, and closed.
KEYS = [(10, "right"), (20, "enter"), (30, "back"), (40, "right"), (50, "enter"), (60, "left"), (70, "right"),
        (80, "back")]
SHOTS = [5, 25, 55, 65, 85]
FRAMES = 90


# Frames of an opening's stack that make it the texture cache's asynchronous path: a decoding thread, or
# the hand-back of asynchronous loads at a frame's end.
ASYNCHRONOUS = ("Pool::work(", "TextureCache::processFrameEnd(")


def opened(game, assets, work, args, env, keys, otherwise):
    """The names the game opened under ASSETS; those it opened other than asynchronously go into OTHERWISE."""
    trace = os.path.join(work, "trace.txt")
    command = ["strace", "-f", "-k", "-qq", "-e", "trace=openat,open", "-e", "status=successful", "-o", trace, game,
               "--headless", "--assets", assets, "--frames", str(FRAMES)] + args
    for frame, key in KEYS if keys else []:
        command += ["--key", "%d:%s" % (frame, key)]
    for frame in SHOTS:
        command += ["--screenshot", "%d:%s" % (frame, os.path.join(work, "shot-%d.png" % frame))]
    run = subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if run.returncode != 0:
        sys.exit("start-files: the game failed (%s): %s" % (" ".join(args), run.stderr.strip()[-400:]))
    root = os.path.realpath(assets) + "/"
    names = set()
    # Each opening, then its stack (lines beginning " > ").
    openings = []
    with open(trace, encoding="utf-8", errors="replace") as t:
        for line in t:
            if line.startswith(" > "):
                if openings:
                    openings[-1][1].append(line)
                continue
            start = line.find('"')
            end = line.find('"', start + 1)
            openings.append([line[start + 1:end] if 0 <= start < end else None, []])
    for path, stack in openings:
        if not path:
            continue
        path = os.path.realpath(path)
        if path.startswith(root) and os.path.isfile(path):
            name = path[len(root):]
            names.add(name)
            if not any(frame in line for line in stack for frame in ASYNCHRONOUS):
                otherwise.add(name)
    return names


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip().splitlines()[3].strip())
    game, assets, out = sys.argv[1:4]
    if not shutil.which("strace"):
        sys.exit("start-files: needs strace (Debian: strace)")
    if not os.path.isdir(assets):
        sys.exit("start-files: no assets folder '%s'" % assets)
    # Every language the assets carry: the first has no folder of its own, each other one under lang/.
    others = sorted(os.listdir(os.path.join(assets, "lang"))) if os.path.isdir(os.path.join(assets, "lang")) else []
    lists = {}
    everything, otherwise = set(), set()
    with tempfile.TemporaryDirectory(prefix="moatfall-start-files-") as work:
        # No settings file of this machine's user, and the first language from a plain locale.
        env = dict(os.environ, XDG_CONFIG_HOME=work, XDG_DATA_HOME=work, LANG="C", LC_ALL="C", LANGUAGE="")
        fifo = os.path.join(work, "unkept.db")
        os.mkfifo(fifo)
        for code in ["first"] + others:
            language = [] if code == "first" else ["--lang", code]
            names = set()
            for begin, keys in [(["--store", os.path.join(work, code + "-fresh.db")], True), (["--store", fifo], True),
                                (["--store", os.path.join(work, code + "-passes.db"), "--set",
                                  "EnterStartSceneState=1"], False)]:
                names |= opened(game, assets, work, language + begin, env, keys, otherwise)
            if not names:
                sys.exit("start-files: the game opened no file under '%s'" % assets)
            lists[code] = sorted(names)
            everything |= names
    lists["asynchronous"] = sorted(everything - otherwise)
    with open(out, "w", encoding="utf-8") as f:
        json.dump(lists, f, indent=0)


if __name__ == "__main__":
    main()
