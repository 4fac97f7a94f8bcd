#!/usr/bin/env python3
"""Start-up, memory, frame-time and file-system figures of the game, each as a ratio taken side by
side in one run, on all cores and pinned to two (taskset -c 0,1).

    scripts/bench/perf.py [--build DIR] [--repeat N] [--battle-frames N]

Rows printed for each core set:
  start    process start -> first screen takes keys (headless, and in a real window under Xvfb, from
           --frame-times), divided by a process that only decodes the same pictures on as many
           threads as cores
  memory   peak resident memory of a headless pass-20 battle (median of the runs), divided by the
           decoded bytes of every picture that battle loaded
  frame    longest frame after start-up loading ends, pass-20 battle with a tank in a real window under
           Xvfb: the game's own work in one shown frame (its steps and drawing, without the renderer's
           present, where the software GL driver rasterises and waits for the display), the whole
           work with presenting, and the longest gap between two shown frames, with the refreshes
           missed (gaps over 1.5 frames)
  fs       stat/access/open calls per frame in the running battle (strace, two run lengths subtracted)
Needs Xvfb and strace. Medians of --repeat runs where a figure is timed.
"""
import argparse
import os
import re
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PICTURE = re.compile(r'"([^"]+\.(?:png|jpg))"')
# System calls that look a path up on disk or open a file.
FS_CALLS = ("stat", "lstat", "newfstatat", "statx", "access", "faccessat", "faccessat2", "open", "openat")
# A pass-20 battle: start on the pass selection (as after a battle) with pass 20 chosen, OK there, then
# down to the start item of the recommendation screen and OK; once the fight runs, OK on the selected
# slot opens the build panel and OK builds tank 0 there.
BATTLE = ["--set", "PassLevel=20", "--set", "NowSelectPass=20", "--set", "EnterStartSceneState=1",
          "--now", "2026-12-23 10:00", "--seed", "7", "--key", "5:enter", "--key", "10:down", "--key", "15:enter",
          "--key", "330:enter", "--key", "350:enter"]
FRAME_BUDGET_MS = 1000.0 / 60.0


def fail(message):
    sys.exit("perf.py: " + message)


def picture_bytes(path):
    """Decoded RGBA bytes of a PNG or JPEG, from its header alone."""
    with open(path, "rb") as f:
        data = f.read(1 << 16)
    if data[:8] == b"\x89PNG\r\n\x1a\n":
        w, h = struct.unpack(">II", data[16:24])
        return w * h * 4
    i = 2
    while i + 9 < len(data):
        marker = data[i + 1]
        length = struct.unpack(">H", data[i + 2:i + 4])[0]
        if marker in (0xC0, 0xC1, 0xC2):
            h, w = struct.unpack(">HH", data[i + 5:i + 9])
            return w * h * 4
        i += 2 + length
    fail(path + ": no picture size in its header")


class Run:
    def __init__(self, build, work, display):
        self.game = os.path.join(build, "moatfall")
        self.decode = os.path.join(build, "bench", "bench_decode_pictures")
        self.assets = os.path.join(build, "assets")
        self.work = work
        self.display = display
        self.count = 0
        for exe in (self.game, self.decode):
            if not os.access(exe, os.X_OK):
                fail(exe + " is missing; build first (./scripts/test.sh)")

    def fresh(self, name):
        self.count += 1
        return os.path.join(self.work, "%s-%d" % (name, self.count))

    def game_args(self, extra, headless):
        args = [self.game, "--assets", self.assets, "--store", self.fresh("store") + ".db"]
        if headless:
            args.append("--headless")
        return args + extra

    def spawn(self, args, pin):
        """Runs to the end; returns (launch time, stdout)."""
        if pin:
            args = ["taskset", "-c", pin] + args
        start = time.monotonic()
        p = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if p.returncode != 0:
            fail("%s exited with %d: %s" % (" ".join(args), p.returncode, p.stderr.decode(errors="replace")[-400:]))
        return start, p.stdout.decode()

    def spawn_rss(self, args, pin):
        """Runs to the end and returns the process's peak resident bytes."""
        if pin:
            args = ["taskset", "-c", pin] + args
        p = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        _, status, usage = os.wait4(p.pid, 0)
        err = p.stderr.read().decode(errors="replace")
        p.stderr.close()
        if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
            fail("%s failed: %s" % (" ".join(args), err[-400:]))
        return usage.ru_maxrss * 1024

    def window_env(self):
        env = dict(os.environ, DISPLAY=self.display)
        env.pop("WAYLAND_DISPLAY", None)
        return env

    def frame_times(self, extra, pin, headless=False):
        """Runs in the window; returns (launch time, [(frame, start, ms, keys, present ms)], peak RSS)."""
        path = self.fresh("frames") + ".txt"
        args = self.game_args(extra + ["--frame-times", path], headless)
        if pin:
            args = ["taskset", "-c", pin] + args
        start = time.monotonic()
        p = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=self.window_env())
        _, status, usage = os.wait4(p.pid, 0)
        err = p.stderr.read().decode(errors="replace")
        p.stderr.close()
        if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
            fail("window run failed: " + err[-400:])
        rows = []
        with open(path) as f:
            for line in f:
                if line.startswith("#"):
                    continue
                frame, t, ms, keys, present = line.split()
                rows.append((int(frame), float(t), float(ms), keys == "1", float(present)))
        if not rows:
            fail(path + ": no frames written")
        return start, rows, usage.ru_maxrss * 1024

    def pictures_opened(self, extra):
        """Every picture file a headless run opens, in order, once each."""
        log = self.fresh("strace") + ".txt"
        args = ["strace", "-f", "-qq", "-e", "trace=open,openat", "-o", log] + self.game_args(extra, True)
        subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        seen = []
        with open(log) as f:
            for line in f:
                if "ENOENT" in line:
                    continue
                m = PICTURE.search(line)
                if m and m.group(1) not in seen:
                    seen.append(m.group(1))
        return seen

    def fs_calls(self, extra, pin):
        """File-system calls of a whole headless run."""
        log = self.fresh("strace-c") + ".txt"
        args = ["strace", "-f", "-c", "-o", log, "-e", "trace=" + ",".join(FS_CALLS)] + self.game_args(extra, True)
        if pin:
            args = ["taskset", "-c", pin] + args
        subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        total = 0
        with open(log) as f:
            for line in f:
                cols = line.split()
                # "% time seconds usecs/call calls [errors] syscall"
                if cols and cols[-1] in FS_CALLS and len(cols) >= 5:
                    total += int(cols[3])
        return total


def start_row(run, pin, threads, pictures, repeat):
    """Launch -> first screen takes keys, headless and in the window, against decoding alone."""
    times = {"decode": [], "headless": [], "window": []}
    for _ in range(repeat):
        t0, out = run.spawn([run.decode, str(threads)] + pictures, pin)
        times["decode"].append(float(re.search(r"done_s (\S+)", out).group(1)) - t0)
        for kind in ("headless", "window"):
            t0, rows, _ = run.frame_times(["--frames", "20"], pin, headless=kind == "headless")
            first = next((r for r in rows if r[3]), None)
            if not first:
                fail("no screen took keys in the first 20 frames")
            times[kind].append(first[1] + first[2] / 1000.0 - t0)
    d = statistics.median(times["decode"])
    h, w = statistics.median(times["headless"]), statistics.median(times["window"])
    return ("start   %6.1f ms to keys / %6.1f ms decoding only = %.2fx   (window: %.1f ms = %.2fx)" %
            (h * 1000, d * 1000, h / d, w * 1000, w / d))


def memory_row(run, pin, battle_frames, battle_bytes, repeat):
    peaks = [run.spawn_rss(run.game_args(BATTLE + ["--frames", str(battle_frames)], True), pin)
             for _ in range(repeat)]
    rss = statistics.median(peaks)
    return "memory  %6.1f MiB peak / %6.1f MiB pictures = %.2fx" % (rss / 2**20, battle_bytes / 2**20,
                                                                  rss / battle_bytes)


def frame_row(run, pin, battle_frames):
    """Own work and whole work of each shown frame, and the gaps between shown frames."""
    _, rows, rss = run.frame_times(BATTLE + ["--frames", str(battle_frames)], pin)
    first = next((i for i, r in enumerate(rows) if r[3]), None)
    if first is None:
        fail("the window run never took keys")
    after = rows[first + 1:]
    own = [(r[2] - r[4], r[0]) for r in after]
    worst_own = max(own)
    worst = max(after, key=lambda r: r[2])
    gaps = [(b[1] - a[1]) * 1000 for a, b in zip(after, after[1:])]
    dropped = sum(1 for g in gaps if g > 1.5 * FRAME_BUDGET_MS)
    return ("frame   own work: longest %5.1f ms (frame %d) of %d after loading, %d over %.1f ms; with presenting: "
            "longest %.1f ms (frame %d), %d over; longest gap %.1f ms, %d refreshes missed; window peak %.0f MiB" %
            (worst_own[0], worst_own[1], len(after), sum(1 for o in own if o[0] > FRAME_BUDGET_MS), FRAME_BUDGET_MS,
             worst[2], worst[0], sum(1 for r in after if r[2] > FRAME_BUDGET_MS), max(gaps), dropped, rss / 2**20))


def fs_row(run, pin, battle_frames):
    short, long = battle_frames // 2, battle_frames
    a = run.fs_calls(BATTLE + ["--frames", str(short)], pin)
    b = run.fs_calls(BATTLE + ["--frames", str(long)], pin)
    return "fs      %.3f calls per frame (frames %d..%d of the battle run: %d calls)" % (
        (b - a) / (long - short), short, long, b - a)


def check_battle(run, battle_frames):
    dump = run.fresh("dump") + ".json"
    run.spawn(run.game_args(BATTLE + ["--frames", str(battle_frames), "--dump", "%d:%s" % (battle_frames, dump)],
                            True), None)
    import json
    with open(dump) as f:
        scene = json.load(f)["scene"]
    layer = next((c for c in scene["children"] if c["name"] == "GameLayer"), None)
    if not layer or layer["fields"].get("mNowSelectPass") != 20:
        fail("the key script no longer reaches a pass-20 battle by frame %d; update BATTLE" % battle_frames)
    names = [c["name"] for c in layer["children"]]
    if not layer["fields"].get("mGameRunning") or "Tank-0" not in names:
        fail("the key script no longer reaches a running fight with a tank by frame %d; update BATTLE" %
             battle_frames)


def start_xvfb():
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(r, 16)
        if not chunk:
            fail("Xvfb did not start")
        number += chunk
    os.close(r)
    return xvfb, ":" + number.decode().strip()


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--repeat", type=int, default=5)
    ap.add_argument("--battle-frames", type=int, default=900)
    o = ap.parse_args()
    for tool in ("Xvfb", "strace", "taskset"):
        if not shutil.which(tool):
            fail(tool + " is not installed")
    work = tempfile.mkdtemp(prefix="moatfall-perf-")
    xvfb, display = start_xvfb()
    try:
        run = Run(os.path.abspath(o.build), work, display)
        check_battle(run, o.battle_frames)
        start_pictures = run.pictures_opened(["--frames", "1"])
        battle_pictures = run.pictures_opened(BATTLE + ["--frames", str(o.battle_frames)])
        battle_bytes = sum(picture_bytes(p) for p in battle_pictures)
        cores = len(os.sched_getaffinity(0))
        print("machine: %d cores, %s" % (cores, cpu_model()))
        print("start-up pictures: %d; battle pictures: %d (%.1f MiB decoded)" %
              (len(start_pictures), len(battle_pictures), battle_bytes / 2**20))
        for label, pin, threads in (("all %d cores" % cores, None, cores), ("taskset -c 0,1", "0,1", 2)):
            print("== " + label)
            print(start_row(run, pin, threads, start_pictures, o.repeat), flush=True)
            print(memory_row(run, pin, o.battle_frames, battle_bytes, o.repeat), flush=True)
            print(frame_row(run, pin, o.battle_frames), flush=True)
            print(fs_row(run, pin, o.battle_frames), flush=True)
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


def cpu_model():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return "unknown CPU"


if __name__ == "__main__":
    main()
