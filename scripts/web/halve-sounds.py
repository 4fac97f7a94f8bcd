#!/usr/bin/env python3
"""Writes the sound effects at half their sample rate, for the browser's download.

    halve-sounds.py ASSETS_DIR OUT_DIR

Every 16-bit PCM WAV file under ASSETS_DIR/sound goes to OUT_DIR with the same name at half the rate
(44.1 kHz becomes 22.05 kHz: half the bytes; the sound output converts it back). Prints one
NAME=FILE argument per file for pack-assets.py.
"""
import audioop  # noqa: deprecated from Python 3.11 on, but Debian 12's 3.11 has it
import os
import sys
import wave


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[2].strip())
    root, out = sys.argv[1:]
    folder = os.path.join(root, "sound")
    os.makedirs(out, exist_ok=True)
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        if not name.endswith(".wav"):
            continue
        with wave.open(os.path.join(folder, name), "rb") as w:
            channels, width, rate, frames = w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()
            data = w.readframes(frames)
        if width != 2 or rate % 2:
            continue  # kept as it is
        half, _ = audioop.ratecv(data, width, channels, rate, rate // 2, None)
        target = os.path.join(out, name)
        with wave.open(target, "wb") as w:
            w.setnchannels(channels)
            w.setsampwidth(width)
            w.setframerate(rate // 2)
            w.writeframes(half)
        print("sound/%s=%s" % (name, target))


if __name__ == "__main__":
    main()
