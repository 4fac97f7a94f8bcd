#!/usr/bin/env python3
"""Start-up, memory, frame-time, idle and file-system figures of the game, each as a ratio taken side
by side in one run, on all cores and pinned to two (taskset -c 0,1).

    scripts/bench/perf.py [--build DIR] [--yardsticks DIR] [--repeat N] [--battle-frames N] [--rows a,b,...]

(--yardsticks: the build whose bench programs measure against, when --build is an older game)

Rows printed for each core set (a window is a real one under Xvfb; the bare program is
bench/bench_bare_window, a plain SDL loop with the game's window, renderer and vsync settings):
  refresh  refreshes missed (gaps over 1.5 refresh intervals between shown frames) after the first
           screen takes keys, in a pass-20 battle with six tanks built by keys, in a window, against
           the bare program drawing as many textured quads per frame for as many frames:
           (game + 1) / (bare + 1); also the game's own work and presenting per frame, and how many
           of the gaps follow a frame that took over 16.7 ms itself
  refreshgl the refresh row with SDL's GL renderer forced on both sides (SDL_RENDER_DRIVER=opengl),
           where presents wait for the display
  load     the refresh row with a busy loop on every core but one beside both sides; also the
           frames in which the game ran two or more steps
  skills   frames whose work (steps, drawing and present) is over 16.7 ms while the six tanks' skills
           fire one after the other in the battle, against the bare program drawing as many quads;
           also the work of the frames in which an effect shows (median, 99th)
  disk     the scripted whole game (moatfall-drive play) with every fdatasync delayed 50 ms, against
           the same with the disk's own syncs: frames over 16.7 ms after the first, and the syncs on
           the game's own thread
  idle     processor time per second while the main menu and the pass selection sit idle in a
           window, against the bare program presenting one full-screen picture in the frames that
           game presented (and, as before, against it presenting every frame); with the presents a
           second and each side's median present
  winstart window launch -> first screen takes keys, against the bare program's launch -> first
           present plus the decode-only process; and the bare first present alone
  winmem   peak resident memory of the window battle run, against the decoded bytes of the pictures
           it opens
  start    headless launch -> first screen takes keys, against a process that only decodes the same
           pictures on as many threads as cores; beside it, the same process holding every picture to
           the end as the game does, and the launch of each (to the first frame, to the decoder's main)
  memory   peak resident memory of a headless pass-20 battle, against the decoded bytes of every
           picture that battle loaded
  fs       stat/access/open calls per frame in the running battle (strace, two run lengths subtracted)
Needs Xvfb, strace (5.3 or later, for --seccomp-bpf) and taskset. Every timed figure is the median of --repeat runs, each run taking
the game and its yardstick one after the other.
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
# A pass-20 battle with six tanks: start on the pass selection (as after a battle) with pass 20 chosen
# and the first six tank types unlocked, OK there, then down to the start item of the recommendation
# screen and OK; once the fight runs, OK on the selected slot opens the build panel and OK builds
# that side's first tank not yet built, and the marker moves on to the next free slot, six times.
BATTLE = (["--set", "PassLevel=20", "--set", "NowSelectPass=20", "--set", "EnterStartSceneState=1"] +
          [a for t in range(6) for a in ("--set", "TankState-%d=true" % t)] +
          ["--now", "2026-12-23 10:00", "--seed", "7", "--key", "5:enter", "--key", "10:down", "--key", "15:enter"] +
          [a for n in range(6) for f in (330 + 40 * n, 350 + 40 * n) for a in ("--key", "%d:enter" % f)])
# The two idle screens: the main menu as the game starts, and the pass selection as after a battle.
IDLE_SCREENS = {"menu": [], "passes": ["--set", "PassLevel=20", "--set", "EnterStartSceneState=1"]}
IDLE_FROM, IDLE_TO = 3.0, 6.0  # seconds after launch over which idle processor time is taken
BARE_PRESENTED_MS = 0.05  # a frame the game presented took longer in its present column (as the bare reads it)
FRAME_BUDGET_MS = 1000.0 / 60.0
# The game says so on its error output when it draws a window with SDL's software renderer; the bare
# program then does the same.
SOFTWARE_RENDERER = "software renderer"
# The battle with every skill: once the six tanks stand, Down three times reaches the skill bar's first
# button; then OK fires that skill and Right moves to the next, six times, a skill every 100 frames.
# Props pay for them.
SKILLS = ([a for t in range(6) for a in ("--set", "PropAmount-%d=9" % t)] +
          [a for f in (600, 612, 624) for a in ("--key", "%d:down" % f)] +
          [a for n in range(6) for k in ("%d:enter" % (640 + 100 * n), "%d:right" % (710 + 100 * n))
           for a in ("--key", k)])
SKILLS_FROM, SKILLS_FRAMES = 640, 1260
SKILLS_EVERY, SKILL_FRAMES = 100, 60  # a skill fires every 100 frames; its effect shows for 60
DISK_DELAY_US = 50000
ROWS = ("refresh", "refreshgl", "load", "skills", "disk", "idle", "winstart", "winmem", "start", "memory", "fs")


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


def cpu_seconds(pid):
    """Processor seconds a running process's threads have used so far, counted by the scheduler in
    nanoseconds (the user and system times of /proc/PID/stat move in 10 ms ticks, as coarse as the
    idle figures themselves)."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                total += int(f.read().split()[0])
        except OSError:
            pass  # a thread that just ended
    return total / 1e9


def read_frames(path):
    """A --frame-times file: [(frame, start s, work ms, takes keys, present ms, quads)]."""
    rows = []
    with open(path) as f:
        for line in f:
            if line.startswith("#"):
                continue
            frame, t, ms, keys, present, quads = line.split()[:6]
            rows.append((int(frame), float(t), float(ms), keys == "1", float(present), int(quads)))
    if not rows:
        fail(path + ": no frames written")
    return rows


def after_keys(rows):
    """The frames after the first one whose screen took keys (start-up loading is over)."""
    first = next((i for i, r in enumerate(rows) if r[3]), None)
    if first is None:
        fail("no screen ever took keys")
    return rows[first + 1:]


def missed_refreshes(rows):
    """Gaps between shown frames over 1.5 refresh intervals, and the longest gap in ms."""
    gaps = [(b[1] - a[1]) * 1000 for a, b in zip(rows, rows[1:])]
    return sum(1 for g in gaps if g > 1.5 * FRAME_BUDGET_MS), max(gaps)


def median(values):
    return statistics.median(values)


class Run:
    def __init__(self, build, yardsticks, work, display):
        self.game = os.path.join(build, "moatfall")
        self.decode = os.path.join(yardsticks, "bench", "bench_decode_pictures")
        self.bare = os.path.join(yardsticks, "bench", "bench_bare_window")
        self.assets = os.path.join(build, "assets")
        self.work = work
        self.display = display
        self.count = 0
        self.software = False  # whether the game's window draws with SDL's software renderer
        self.gl = False  # SDL's GL renderer forced on both sides
        self.drive = os.path.join(build, "tools", "player", "moatfall-drive")
        for exe in (self.game, self.decode, self.bare):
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

    def window_env(self, bare=False):
        env = dict(os.environ, DISPLAY=self.display)
        env.pop("WAYLAND_DISPLAY", None)
        if self.gl:
            env.update(SDL_RENDER_DRIVER="opengl")
        elif bare and self.software:
            env.update(SDL_RENDER_DRIVER="software", SDL_FRAMEBUFFER_ACCELERATION="0")
        return env

    def window(self, args, pin, bare=False, sample=None):
        """Runs a program (in the window unless told --headless) to its end; returns (launch time, peak
        resident bytes, processor seconds per second over `sample` = (from, to) seconds after launch)."""
        if pin:
            args = ["taskset", "-c", pin] + args
        out_path, err_path = self.fresh("out") + ".txt", self.fresh("err") + ".txt"
        with open(out_path, "wb") as out, open(err_path, "wb") as err:
            start = time.monotonic()
            p = subprocess.Popen(args, stdout=out, stderr=err, env=self.window_env(bare))
            rate = None
            if sample:
                time.sleep(max(0.0, start + sample[0] - time.monotonic()))
                c0, t0 = cpu_seconds(p.pid), time.monotonic()
                time.sleep(max(0.0, start + sample[1] - time.monotonic()))
                c1, t1 = cpu_seconds(p.pid), time.monotonic()
                rate = (c1 - c0) / (t1 - t0)
            _, status, usage = os.wait4(p.pid, 0)
        with open(err_path, errors="replace") as f:
            err = f.read()
        if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
            fail("%s failed: %s" % (" ".join(args), err[-400:]))
        if not bare and SOFTWARE_RENDERER in err and not self.gl:
            self.software = True
        with open(out_path) as f:
            self.last_stdout = f.read()
        return start, usage.ru_maxrss * 1024, rate

    def frame_times(self, extra, pin, headless=False):
        """Runs the game; returns (launch time, frames, peak RSS)."""
        path = self.fresh("frames") + ".txt"
        args = self.game_args(extra + ["--frame-times", path], headless)
        start, rss, _ = self.window(args, pin)
        return start, read_frames(path), rss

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


def decode_only(run, pin, threads, pictures, hold=False):
    """Seconds from launch until a process that only decodes `pictures` is done (holding every picture
    to the end, as the game does, when `hold`), and from launch to its main."""
    t0, out = run.spawn([run.decode] + (["--hold"] if hold else []) + [str(threads)] + pictures, pin)
    return (float(re.search(r"done_s (\S+)", out).group(1)) - t0,
            float(re.search(r"main_s (\S+)", out).group(1)) - t0)


def keys_at(start, rows):
    """Seconds from launch until the end of the first frame whose screen takes keys."""
    first = next((r for r in rows if r[3]), None)
    if not first:
        fail("no screen took keys in the frames run")
    return first[1] + first[2] / 1000.0 - start


def double_steps(rows):
    """Shown frames that ran two or more steps (the frame column jumps)."""
    return sum(1 for a, b in zip(rows, rows[1:]) if b[0] - a[0] >= 2)


def missed_after_long_frames(rows):
    """Of the gaps over 1.5 refresh intervals, those that follow a frame whose own work and present took
    over the budget; the others are the loop waking late (or the display) between frames."""
    return sum(1 for a, b in zip(rows, rows[1:])
               if (b[1] - a[1]) * 1000 > 1.5 * FRAME_BUDGET_MS and a[2] > FRAME_BUDGET_MS)


def refresh_and_winmem_rows(run, pin, battle_frames, battle_bytes, repeat, name="refresh"):
    """The battle in the window against the bare program drawing as many quads for as many frames."""
    ratios, game_missed, bare_missed, own, present, peaks, longest, doubles = [], [], [], [], [], [], [], []
    long_frames = []
    for _ in range(repeat):
        _, rows, rss = run.frame_times(BATTLE + ["--frames", str(battle_frames)], pin)
        shown = after_keys(rows)
        doubles.append(double_steps(shown))
        long_frames.append(missed_after_long_frames(shown))
        log = run.fresh("bare-frames") + ".txt"
        game_log = run.fresh("game-frames") + ".txt"
        with open(game_log, "w") as f:
            f.writelines("%d %.6f %.3f %d %.3f %d\n" % (r[0], r[1], r[2], r[3], r[4], r[5]) for r in shown)
        run.window([run.bare, "quads", game_log, log], pin, bare=True)
        g, gap = missed_refreshes(shown)
        b, _ = missed_refreshes(read_frames(log))
        ratios.append((g + 1) / (b + 1))
        game_missed.append(g)
        bare_missed.append(b)
        longest.append(gap)
        own.extend(r[2] - r[4] for r in shown)
        present.extend(r[4] for r in shown)
        peaks.append(rss)
    own.sort()
    rss = median(peaks)
    refresh = ("%-8s %5.1f missed / %5.1f bare = (g+1)/(b+1) %.2fx   (%d frames; %.0f with double steps; %.0f "
               "missed after a frame over 16.7 ms; longest gap %.1f ms; own work median %.2f ms, 99th %.1f ms; "
               "presenting median %.1f ms; %s renderer)" %
               (name, median(game_missed), median(bare_missed), median(ratios), len(shown), median(doubles),
                median(long_frames), median(longest), median(own), own[int(len(own) * 0.99)], median(present),
                "software" if run.software and not run.gl else "GL"))
    winmem = "winmem  %6.1f MiB peak / %6.1f MiB pictures = %.2fx" % (rss / 2**20, battle_bytes / 2**20,
                                                                      rss / battle_bytes)
    return refresh, winmem


def idle_row(run, pin, repeat):
    """Processor time per second of the idle menus, against the bare program presenting one picture in
    the frames the game presented, and against it presenting every frame; with the presents a second and
    each side's median present (its drawing and the present) over the same frames."""
    frames = str(int((IDLE_TO + 1.0) * 60))
    rates = {name: [] for name in list(IDLE_SCREENS) + ["bare"]}
    same = {name: [] for name in IDLE_SCREENS}
    presents = {name: [] for name in IDLE_SCREENS}
    present_ms = {name: ([], []) for name in IDLE_SCREENS}

    def sampled(rows):
        return [r for r in rows if IDLE_FROM * 60 <= r[0] < IDLE_TO * 60]

    for _ in range(repeat):
        for name, extra in IDLE_SCREENS.items():
            log, bare_log = run.fresh("idle-frames") + ".txt", run.fresh("idle") + ".txt"
            rates[name].append(run.window(run.game_args(extra + ["--frames", frames, "--frame-times", log], False),
                                          pin, sample=(IDLE_FROM, IDLE_TO))[2])
            same[name].append(run.window([run.bare, "presents", log, bare_log], pin, bare=True,
                                         sample=(IDLE_FROM, IDLE_TO))[2])
            # The bare program's own reading of which frames the game presented.
            shown = [r[4] for r in sampled(read_frames(log)) if r[4] >= BARE_PRESENTED_MS]
            presents[name].append(len(shown) / (IDLE_TO - IDLE_FROM))
            present_ms[name][0].extend(shown)
            present_ms[name][1].extend(r[4] for r in sampled(read_frames(bare_log)))
        rates["bare"].append(run.window([run.bare, "picture", str(IDLE_TO + 0.5), run.fresh("idle") + ".txt"], pin,
                                        bare=True, sample=(IDLE_FROM, IDLE_TO))[2])
    bare = median(rates["bare"])
    return ("idle    " + "; ".join(
        "%s %.4f s/s = %.2fx of bare presenting its frames %.4f s/s (%.1f presents a second; present median "
        "%.2f ms, bare %.2f ms)" %
        (name, median(rates[name]), median(rates[name]) / median(same[name]), median(same[name]),
         median(presents[name]), median(present_ms[name][0]), median(present_ms[name][1]))
        for name in IDLE_SCREENS) +
            "; bare presenting every frame %.4f s/s (menu %.2fx)" % (bare, median(rates["menu"]) / bare))


def start_rows(run, pin, threads, pictures, repeat):
    """Launch -> first screen takes keys, headless and in the window, against decoding alone and the
    bare program's first present."""
    times = {k: [] for k in ("decode", "decode main", "hold", "headless", "first frame", "window", "bare")}
    for _ in range(repeat):
        done, main = decode_only(run, pin, threads, pictures)
        times["decode"].append(done)
        times["decode main"].append(main)
        times["hold"].append(decode_only(run, pin, threads, pictures, hold=True)[0])
        for kind in ("headless", "window"):
            t0, rows, _ = run.frame_times(["--frames", "20"], pin, headless=kind == "headless")
            times[kind].append(keys_at(t0, rows))
            if kind == "headless":
                times["first frame"].append(rows[0][1] - t0)
        t0, _, _ = run.window([run.bare, "first"], pin, bare=True)
        times["bare"].append(float(re.search(r"first_present_s (\S+)", run.last_stdout).group(1)) - t0)
    d, dm, hd, h, f, w, b = (median(times[k]) * 1000
                             for k in ("decode", "decode main", "hold", "headless", "first frame", "window", "bare"))
    winstart = ("winstart %5.1f ms to keys / (%5.1f ms bare first present + %5.1f ms decoding only) = %.2fx; "
                "/ bare first present alone = %.2fx" % (w, b, d, w / (b + d), w / b))
    # Beside the yardstick, where the time goes: decoding that holds every picture to the end, as the
    # game does (new memory for each), and each process's own launch.
    start = ("start   %6.1f ms to keys / %6.1f ms decoding only = %.2fx; / %5.1f ms decoding and holding = %.2fx "
             "(launch to the first frame's start %.1f ms; decode-only launch to its main %.1f ms)" %
             (h, d, h / d, hd, h / hd, f, dm))
    return winstart, start


def skills_row(run, pin, repeat):
    """Frames over the budget while every skill fires, the game against the bare program drawing as many
    quads for as many frames; also the work of the frames in which a skill's effect shows (on a quiet
    machine none goes over, and these say how close they come)."""
    game_over, bare_over, counts, effect, bare_work = [], [], [], [], []
    for _ in range(repeat):
        _, rows, _ = run.frame_times(BATTLE + SKILLS + ["--frames", str(SKILLS_FRAMES)], pin)
        firing = [r for r in rows if r[0] >= SKILLS_FROM]
        log = run.fresh("skill-frames") + ".txt"
        with open(log, "w") as f:
            f.writelines("%d %.6f %.3f %d %.3f %d\n" % (r[0], r[1], r[2], r[3], r[4], r[5]) for r in firing)
        bare_log = run.fresh("bare-skill-frames") + ".txt"
        run.window([run.bare, "quads", log, bare_log], pin, bare=True)
        bare_rows = read_frames(bare_log)
        game_over.append(sum(1 for r in firing if r[2] > FRAME_BUDGET_MS))
        bare_over.append(sum(1 for r in bare_rows if r[2] > FRAME_BUDGET_MS))
        counts.append(len(firing))
        effect.extend(r[2] for r in firing if (r[0] - SKILLS_FROM) % SKILLS_EVERY < SKILL_FRAMES)
        bare_work.extend(r[2] for r in bare_rows)
    n = median(counts)
    effect.sort()
    bare_work.sort()
    return ("skills  %5.1f of %d frames over 16.7 ms (%.1f %%) / %5.1f bare = (g+1)/(b+1) %.2fx   (each of the six "
            "skills in turn, frames %d..%d; work in the effects' frames median %.1f ms, 99th %.1f ms; bare "
            "median %.1f ms, 99th %.1f ms; %s renderer)" %
            (median(game_over), n, 100.0 * median(game_over) / n, median(bare_over),
             (median(game_over) + 1) / (median(bare_over) + 1), SKILLS_FROM, SKILLS_FRAMES, median(effect),
             effect[int(len(effect) * 0.99)], median(bare_work), bare_work[int(len(bare_work) * 0.99)],
             "software" if run.software else "GL"))


def disk_run(run, pin, delay_us):
    """The scripted game under strace (only its fdatasync calls stop): (frames over the budget after the
    first, fdatasync calls on the game's own thread, all fdatasync calls, frames)."""
    if not os.access(run.drive, os.X_OK):
        fail(run.drive + " is missing; build first (./scripts/test.sh)")
    log, frames = run.fresh("disk-strace") + ".txt", run.fresh("disk-frames") + ".txt"
    args = ["strace", "-f", "-qq", "--seccomp-bpf", "-o", log, "-e", "trace=execve,fdatasync"]
    if delay_us:
        args += ["-e", "inject=fdatasync:delay_enter=%d" % delay_us]
    args += [run.drive, "play", "--assets", run.assets, "--store", run.fresh("disk-store") + ".db",
             "--frame-times", frames]
    if pin:
        args = ["taskset", "-c", pin] + args
    p = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if p.returncode != 0:
        fail("the scripted game did not win: %s" % p.stdout.decode(errors="replace")[-400:])
    main_pid, own, total = None, 0, 0
    with open(log) as f:
        for line in f:
            pid = line.split(None, 1)[0]
            if main_pid is None and "execve(" in line:
                main_pid = pid
            if "fdatasync(" in line:
                total += 1
                own += pid == main_pid
    rows = read_frames(frames)[1:]
    return sum(1 for r in rows if r[2] > FRAME_BUDGET_MS), own, total, len(rows)


def disk_row(run, pin, repeat):
    slow, plain = [], []
    for _ in range(repeat):
        slow.append(disk_run(run, pin, DISK_DELAY_US))
        plain.append(disk_run(run, pin, 0))
    col = lambda runs, i: median([r[i] for r in runs])
    return ("disk    %5.1f frames over 16.7 ms with each fdatasync delayed %d ms / %5.1f with the disk's own = "
            "(d+1)/(p+1) %.2fx   (%d frames; fdatasync calls on the game's thread %d of %d)" %
            (col(slow, 0), DISK_DELAY_US // 1000, col(plain, 0), (col(slow, 0) + 1) / (col(plain, 0) + 1),
             col(slow, 3), col(slow, 1), col(slow, 2)))


class Load:
    """A busy loop on every core but one, as other services on a TV box or a build beside the game."""

    def __init__(self, cores):
        self.procs = [subprocess.Popen([sys.executable, "-c", "while True: pass"]) for _ in range(max(1, cores - 1))]

    def stop(self):
        for p in self.procs:
            p.kill()
            p.wait()


def memory_row(run, pin, battle_frames, battle_bytes, repeat):
    peaks = [run.spawn_rss(run.game_args(BATTLE + ["--frames", str(battle_frames)], True), pin)
             for _ in range(repeat)]
    rss = median(peaks)
    return "memory  %6.1f MiB peak / %6.1f MiB pictures = %.2fx" % (rss / 2**20, battle_bytes / 2**20,
                                                                  rss / battle_bytes)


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
    if not layer["fields"].get("mGameRunning") or any("Tank-%d" % t not in names for t in range(6)):
        fail("the key script no longer reaches a running fight with six tanks by frame %d; update BATTLE" %
             battle_frames)


def check_skills(run):
    dump = run.fresh("dump") + ".json"
    run.spawn(run.game_args(BATTLE + SKILLS + ["--frames", str(SKILLS_FRAMES), "--dump",
                                               "%d:%s" % (SKILLS_FRAMES, dump)], True), None)
    import json
    with open(dump) as f:
        store = json.load(f)["store"]
    if any(store.get("PropAmount-%d" % t) != 8 for t in range(6)):
        fail("the key script no longer fires each of the six skills once; update SKILLS")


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
    ap.add_argument("--yardsticks", help="build folder of the bench programs (default: --build)")
    ap.add_argument("--repeat", type=int, default=5)
    ap.add_argument("--battle-frames", type=int, default=900)
    ap.add_argument("--rows", default=",".join(ROWS), help="comma-separated, of: " + " ".join(ROWS))
    o = ap.parse_args()
    rows = o.rows.split(",")
    for row in rows:
        if row not in ROWS:
            fail("unknown row '%s' (rows: %s)" % (row, " ".join(ROWS)))
    for tool in ("Xvfb", "strace", "taskset"):
        if not shutil.which(tool):
            fail(tool + " is not installed")
    work = tempfile.mkdtemp(prefix="moatfall-perf-")
    xvfb, display = start_xvfb()
    try:
        run = Run(os.path.abspath(o.build), os.path.abspath(o.yardsticks or o.build), work, display)
        check_battle(run, o.battle_frames)
        if "skills" in rows:
            check_skills(run)
        start_pictures = run.pictures_opened(["--frames", "1"])
        battle_pictures = run.pictures_opened(BATTLE + ["--frames", str(o.battle_frames)])
        battle_bytes = sum(picture_bytes(p) for p in battle_pictures)
        cores = len(os.sched_getaffinity(0))
        print("machine: %d cores, %s; load average %.1f" % (cores, cpu_model(), os.getloadavg()[0]))
        print("start-up pictures: %d; battle pictures: %d (%.1f MiB decoded)" %
              (len(start_pictures), len(battle_pictures), battle_bytes / 2**20))
        for label, pin, threads in (("all %d cores" % cores, None, cores), ("taskset -c 0,1", "0,1", 2)):
            print("== " + label, flush=True)
            if "refresh" in rows or "winmem" in rows:
                for line in refresh_and_winmem_rows(run, pin, o.battle_frames, battle_bytes, o.repeat):
                    if line.split()[0] in rows:
                        print(line, flush=True)
            if "refreshgl" in rows:
                run.gl = True
                try:
                    print(refresh_and_winmem_rows(run, pin, o.battle_frames, battle_bytes, o.repeat,
                                                  "refreshgl")[0], flush=True)
                finally:
                    run.gl = False
            if "load" in rows:
                load = Load(cores)
                try:
                    print(refresh_and_winmem_rows(run, pin, o.battle_frames, battle_bytes, o.repeat, "load")[0] +
                          " with %d busy loops" % len(load.procs), flush=True)
                finally:
                    load.stop()
            if "skills" in rows:
                print(skills_row(run, pin, o.repeat), flush=True)
            if "disk" in rows:
                print(disk_row(run, pin, o.repeat), flush=True)
            if "idle" in rows:
                print(idle_row(run, pin, o.repeat), flush=True)
            if "winstart" in rows or "start" in rows:
                for line in start_rows(run, pin, threads, start_pictures, o.repeat):
                    if line.split()[0] in rows:
                        print(line, flush=True)
            if "memory" in rows:
                print(memory_row(run, pin, o.battle_frames, battle_bytes, o.repeat), flush=True)
            if "fs" in rows:
                print(fs_row(run, pin, o.battle_frames), flush=True)
        print("load average %.1f" % os.getloadavg()[0])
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
