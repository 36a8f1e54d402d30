#!/usr/bin/python3
"""Start-up under a real X server, beside a bare window.

Starts the program and the bare eleven-page tab window alternately under one
Xvfb, each with a fresh home folder that holds a ready gstreamer registry, and
measures from launch until the first top-level window is mapped and its first
paint reaches the server (an X DAMAGE report), with the peak resident memory
(VmHWM) at that moment. The same window with a media player runs beside them
for comparison. Then the first-clip check: 100 ms after the program's window
shows, a real press on a character button; its clip must play within 300 ms,
its sound as an uncorked stream on the sound server and its picture in the
clip window, with no error box. Prints medians and one summary line each.

    bench_startup.py <build folder> [runs]
"""
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, display
from Xlib.ext import damage, xtest  # noqa: F401 (xtest adds fake_input)

TIMEOUT_S = 20


def start_xvfb():
    r, w = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
        pass_fds=(w,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    deadline = time.monotonic() + TIMEOUT_S
    while not number.endswith(b"\n"):
        if time.monotonic() > deadline or server.poll() is not None:
            server.kill()
            sys.exit("bench_startup: Xvfb did not start")
        if select.select([r], [], [], 1)[0]:
            chunk = os.read(r, 16)
            if not chunk:
                break
            number += chunk
    os.close(r)
    return server, ":" + number.decode().strip()


def peak_mib(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return float("nan")


class Watcher:
    """Sees every top-level window created, mapped and painted."""

    def __init__(self, name):
        self.d = display.Display(name)
        self.d.damage_query_version()
        self.damage_notify = self.d.query_extension("DAMAGE").first_event + damage.DamageNotifyCode
        self.root = self.d.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.d.sync()

    def drain(self):
        while self.d.pending_events():
            self.d.next_event()

    def wait_painted(self, proc, t0):
        """Seconds from t0 until a mapped top-level window is painted, and the window."""
        mapped = set()
        deadline = time.perf_counter() + TIMEOUT_S
        while time.perf_counter() < deadline:
            while self.d.pending_events():
                e = self.d.next_event()
                if e.type == X.CreateNotify:
                    e.window.damage_create(damage.DamageReportNonEmpty)
                    self.d.flush()
                elif e.type == X.MapNotify:
                    mapped.add(e.window.id)
                elif e.type == self.damage_notify and e.drawable.id in mapped:
                    return (time.perf_counter() - t0,
                            self.d.create_resource_object("window", e.drawable.id))
            if proc.poll() is not None:
                raise RuntimeError("%s ended with status %d before its window showed"
                                   % (proc.args[0], proc.returncode))
            select.select([self.d], [], [], 0.01)
        raise RuntimeError("%s showed no window in %d s" % (proc.args[0], TIMEOUT_S))


def fresh_home(base, registry):
    home = tempfile.mkdtemp(dir=base)
    runtime = os.path.join(home, "run")
    os.mkdir(runtime, 0o700)
    if registry:
        cache = os.path.join(home, ".cache", "gstreamer-1.0")
        os.makedirs(cache)
        shutil.copy(registry, cache)
    return home, runtime


PULSE = {}


def environment(display_name, home, runtime):
    env = {k: v for k, v in os.environ.items()
           if k in ("PATH", "LANG", "LC_ALL", "TZ", "USER", "LOGNAME")}
    env.update(DISPLAY=display_name, HOME=home, XDG_RUNTIME_DIR=runtime,
               QT_QPA_PLATFORM="xcb", **PULSE)
    env.setdefault("LANG", "C.UTF-8")
    return env


def run_once(watcher, argv, display_name, base, registry):
    home, runtime = fresh_home(base, registry)
    watcher.drain()
    t0 = time.perf_counter()
    proc = subprocess.Popen(argv, env=environment(display_name, home, runtime),
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        seconds, _ = watcher.wait_painted(proc, t0)
        peak = peak_mib(proc.pid)
    finally:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
        shutil.rmtree(home, ignore_errors=True)
    return seconds * 1000, peak


def warm_registry(watcher, display_name, base, argv):
    """A gstreamer registry as a user has it after the first run."""
    home, runtime = fresh_home(base, None)
    proc = subprocess.Popen(argv, env=environment(display_name, home, runtime),
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        watcher.wait_painted(proc, time.perf_counter())
    finally:
        proc.terminate()
        proc.wait()
    cache = os.path.join(home, ".cache", "gstreamer-1.0")
    files = os.listdir(cache) if os.path.isdir(cache) else []
    if not files:
        sys.exit("bench_startup: no gstreamer registry was made")
    return os.path.join(cache, files[0])


def start_pulse(base):
    """A sound server with a null sink, as a desktop has one, whose streams
    show when a clip's sound plays. Where pulseaudio is not installed (PipeWire
    serves instead), the user's own server; without any, None."""
    def answers(env):
        return subprocess.run(["pactl", "info"], env=env, capture_output=True,
                              text=True).returncode == 0
    if not shutil.which("pulseaudio"):
        info = subprocess.run(["pactl", "info"], capture_output=True, text=True)
        for line in info.stdout.splitlines():
            if info.returncode == 0 and line.startswith("Server String: "):
                address = line.split(": ", 1)[1]
                PULSE["PULSE_SERVER"] = address if ":" in address else "unix:" + address
        return None
    folder = tempfile.mkdtemp(dir=base)
    socket = os.path.join(folder, "native")
    server = subprocess.Popen(
        ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
         "-L", "module-null-sink sink_name=bench",
         "-L", "module-native-protocol-unix socket=%s auth-anonymous=1" % socket],
        env=dict(PATH=os.environ["PATH"], HOME=folder, XDG_RUNTIME_DIR=folder),
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    PULSE["PULSE_SERVER"] = "unix:" + socket
    deadline = time.monotonic() + TIMEOUT_S
    while not answers(dict(os.environ, **PULSE)):
        if time.monotonic() > deadline or server.poll() is not None:
            sys.exit("bench_startup: the sound server did not start")
        time.sleep(0.05)
    return server


def sound_playing(pid):
    """Whether the process has an uncorked stream on the sound server."""
    out = subprocess.run(["pactl", "list", "sink-inputs"], env=dict(os.environ, **PULSE),
                         capture_output=True, text=True).stdout
    for block in out.split("\n\n"):
        if ('application.process.id = "%d"' % pid) in block and "Corked: no" in block:
            return True
    return False


# Where the press lands and the clip shows, from the window's top-left corner:
# character button 2 (it shows 汉 at start) and the clip window, as laid out
# on the study page below the page tabs.
PAGE = (2, 27)
PRESS = (PAGE[0] + 407 + 29, PAGE[1] + 96 + 28)
CLIP = (PAGE[0] + 744, PAGE[1] + 213, 153, 145)
PAPER = (0xFF, 0xFC, 0xF4)  # the clips' paper colour


def shows_clip(window):
    """Whether the clip window shows a clip's picture: mostly its paper colour
    (the pictures are JPEG, so near it)."""
    x, y, w, h = CLIP
    data = window.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data
    near = sum(1 for i in range(0, len(data) - 3, 4)
               if abs(data[i + 2] - PAPER[0]) + abs(data[i + 1] - PAPER[1])
               + abs(data[i] - PAPER[2]) <= 12)
    return near > w * h // 4


def first_clip(watcher, argv, display_name, base, registry, delay_ms=100):
    """Presses a character 100 ms after the window shows; milliseconds from the
    press until its clip's sound plays and its picture shows. None for an
    error box."""
    home, runtime = fresh_home(base, registry)
    watcher.drain()
    proc = subprocess.Popen(argv, env=environment(display_name, home, runtime),
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    d = watcher.d
    try:
        _, window = watcher.wait_painted(proc, time.perf_counter())
        window.damage_create(damage.DamageReportRawRectangles)
        time.sleep(delay_ms / 1000)
        origin = window.translate_coords(watcher.root, 0, 0)
        d.xtest_fake_input(X.MotionNotify, x=-origin.x + PRESS[0], y=-origin.y + PRESS[1])
        d.xtest_fake_input(X.ButtonPress, 1)
        d.sync()
        pressed = time.perf_counter()
        sound = picture = None
        box = False
        cx, cy, cw, ch = CLIP
        while time.perf_counter() - pressed < 2 and (sound is None or picture is None):
            while d.pending_events():
                e = d.next_event()
                if e.type == X.MapNotify and e.window.id != window.id:
                    box = True
                elif (picture is None and e.type == watcher.damage_notify
                      and e.drawable.id == window.id):
                    a = e.area
                    if (a.x < cx + cw and cx < a.x + a.width and a.y < cy + ch
                            and cy < a.y + a.height and shows_clip(window)):
                        picture = time.perf_counter() - pressed
            if sound is None and (not PULSE or sound_playing(proc.pid)):
                sound = time.perf_counter() - pressed
            select.select([d], [], [], 0.002)
        d.xtest_fake_input(X.ButtonRelease, 1)
        d.sync()
        if box:
            return None
        return (None if sound is None else sound * 1000,
                None if picture is None else picture * 1000)
    finally:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
        shutil.rmtree(home, ignore_errors=True)


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 13
    modes = {
        "bare": [os.path.join(build, "tests/bench/bench_bare")],
        "media": [os.path.join(build, "tests/bench/bench_bare_media")],
        "mub": [os.path.join(build, "mub")],
    }
    server, display_name = start_xvfb()
    base = tempfile.mkdtemp(prefix="mub-bench-")
    pulse = None
    try:
        pulse = start_pulse(base)
        watcher = Watcher(display_name)
        registry = warm_registry(watcher, display_name, base, modes["media"])
        times = {m: [] for m in modes}
        peaks = {m: [] for m in modes}
        run_once(watcher, modes["bare"], display_name, base, registry)  # page cache
        for _ in range(runs):
            for mode, argv in modes.items():
                ms, mib = run_once(watcher, argv, display_name, base, registry)
                times[mode].append(ms)
                peaks[mode].append(mib)
        for mode in modes:
            print("  start-up %-5s median %6.1f ms (%5.1f to %5.1f)  peak median %5.1f MiB max %5.1f"
                  % (mode, statistics.median(times[mode]), min(times[mode]), max(times[mode]),
                     statistics.median(peaks[mode]), max(peaks[mode])))
        m, b = statistics.median(times["mub"]), statistics.median(times["bare"])
        with open("/proc/loadavg") as f:
            load = " ".join(f.read().split()[:3])
        print("start-up: ratio %.2f to the bare window, mub %.0f ms, bare %.0f ms, peak %.1f MiB"
              " (load average %s)" % (m / b, m, b, statistics.median(peaks["mub"]), load))
        clips = [first_clip(watcher, modes["mub"], display_name, base, registry)
                 for _ in range(5)]
        for c in clips:
            print("  first clip: pressed 100 ms after the window showed; %s"
                  % ("an error box" if c is None else
                     "sound after %s, picture after %s" % tuple(
                         "never" if v is None else "%.0f ms" % v for v in c)))
        slowest = [max(c) if c and None not in c else None for c in clips]
        ok = all(v is not None and v <= 300 for v in slowest)
        print("first clip: %s, slowest %s ms of 300%s" % (
            "plays" if ok else "FAILS",
            "never" if None in slowest else "%.0f" % max(slowest),
            "" if PULSE else " (picture only: no sound server to hear it)"))
    finally:
        if pulse:
            pulse.terminate()
            pulse.wait()
        server.terminate()
        server.wait()
        shutil.rmtree(base, ignore_errors=True)


if __name__ == "__main__":
    main()
