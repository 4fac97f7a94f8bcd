#!/usr/bin/env python3
"""Writes a seeded random key script for the game: chords of two and three keys in one frame, a key on
every frame (as through loading screens), bursts, long holds, quiet stretches, and walks of spaced OK
and direction keys that carry play through the menus into battles.

usage: monkey-keys.py SEED FRAMES > script.keys
"""
import random
import sys

# Weighted like a remote in a restless hand: mostly directions and OK, Back now and then, the rest rarely.
KEYS = (["up", "down", "left", "right"] * 6 + ["dpad-up", "dpad-down", "dpad-left", "dpad-right"] * 2 +
        ["enter"] * 6 + ["return"] * 3 + ["dpad-center"] * 3 + ["back"] * 2 +
        ["menu", "play"] + [str(d) for d in range(10)])
# A walk: the keys that lead from the main menu through the factory, pass selection and recommend screen.
WALK = ["enter"] * 4 + ["left", "down", "right", "up"]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip())
    seed, frames = int(sys.argv[1]), int(sys.argv[2])
    rng = random.Random(seed)
    out = sys.stdout
    out.write("# monkey seed %d, %d frames\n" % (seed, frames))
    held = {}  # key -> frame it is let go

    def tap(frame, n=1):
        for _ in range(n):
            out.write("%d %s\n" % (frame, rng.choice(KEYS)))

    def releases(frame):
        for key in [k for k, until in held.items() if until == frame]:
            out.write("%d release %s\n" % (frame, key))
            del held[key]

    # The start scene's loading screen and first menu get a key on every frame.
    frame = 1
    plan = [("every", 120)]
    while frame <= frames:
        if not plan:
            kind = rng.choices(["every", "burst", "chords", "hold", "sparse", "quiet", "walk"],
                               weights=[3, 2, 2, 1, 2, 2, 3])[0]
            plan.append((kind, rng.randint(20, 400)))
        kind, length = plan.pop(0)
        for frame in range(frame, min(frame + length, frames + 1)):
            releases(frame)
            if kind == "every":
                tap(frame)
            elif kind == "burst":
                tap(frame, rng.randint(1, 3))
            elif kind == "chords":
                if rng.random() < 0.3:
                    tap(frame, rng.choice([2, 2, 3]))
            elif kind == "hold":
                if not held and rng.random() < 0.1:
                    key = rng.choice(KEYS)
                    held[key] = frame + rng.randint(1, 90)
                    out.write("%d press %s\n" % (frame, key))
                elif rng.random() < 0.2:
                    tap(frame)  # other keys while one is held
            elif kind == "walk":
                if rng.random() < 0.12:
                    out.write("%d %s\n" % (frame, rng.choice(WALK)))
            elif kind == "sparse":
                if rng.random() < 0.05:
                    tap(frame)
        frame += 1
    for key in held:  # nothing stays held past the end
        out.write("%d release %s\n" % (frames, key))


if __name__ == "__main__":
    main()
