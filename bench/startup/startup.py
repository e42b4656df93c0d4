#!/usr/bin/env python3
"""Start-up of tivro beside a bare Qt Widgets window of 1920 x 1080, in the same run: from exec
to the main window visible (tivro logs "[startup.revealed] epochMs=..." when it has been shown,
the bare window "[bare.shown] epochMs=..." at its first paint), median of N runs each, the runs of
the cases taken in turn so that both see the same load; then the memory (PSS of the process
tree, from /proc/<pid>/smaps_rollup) 5 s after the window shows. Run under a display, e.g.
  xvfb-run -a -s '-screen 0 1920x1080x24' bench/startup/startup.py \\
      build/bench-o2/bin/tivro build/bench-o2/bin/bare_window 9
Cases: an empty library (its data folder made by one start before: the bundled KJV is installed
in every library), the KJV and 1,000 songs (made with SQL as cold_start.py does), and, for
reference, a fresh data folder each run (that start installs the KJV).
The shell is built behind the boot card once the library's one-time data claim has answered, and
the window is revealed when it has been placed: tivro also logs "[startup.shellPainted]
epochMs=..." at the shell's first paint, and each case gives both. The card is opaque, so the
shell is first painted in the frame that shows it, as the bare window logs its first paint; the
reveal is logged once the hand-over has ended, after that frame (and, with a compositor, after
the fade-in), so a shell built before the reveal is painted before the reveal is logged.
Between two runs the bench waits SETTLE_S: a program that has just been ended still has the
display server busy freeing its window for some tens of milliseconds, and whichever start came
next paid for that (measured: 25 ms more from exec to the application object in the run right
after the bare window, none after a 0.3 s pause).
Two builds timed against each other need one copy of the assets (copy one build's bin/data over
the other's, keeping the files' times): a library notes the size and time of the Bible file it
was filled from, and a start that finds another file reads its 6 MB again. A copy of a build
to time against needs its own lib/ beside its bin/ (libapp.so and the plug-ins): the program
looks in ../lib before the build folder, and the bin/tivro of a build alone runs that build's
library whatever its own code.
Targets: tivro under 0.25 s and under 3.5 times the bare window."""
import os, re, shutil, statistics, subprocess, sys, tempfile, time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cold_start import fill_library  # noqa: E402

SHOWN = re.compile(rb"\[(?:startup\.revealed|bare\.shown)\] epochMs=(\d+)")
PAINTED = re.compile(rb"\[(?:startup\.shellPainted|bare\.shown)\] epochMs=(\d+)")
SETTLE_S = 0.3


def children(pid):
    found = []
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/children") as f:
                found += [int(c) for c in f.read().split()]
    except OSError:
        return []
    return found + [g for c in found for g in children(c)]


def pss_kib(pid):
    total = 0
    for p in [pid] + children(pid):
        try:
            with open(f"/proc/{p}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def one_run(command, data_dir=None, hold_s=0.0):
    """Milliseconds from exec to the shown line and to the shell painted; with hold_s, also the
    tree's PSS that long after."""
    env = dict(os.environ)
    if data_dir:
        env["TIVRO_DATA_DIR"] = data_dir
    started = time.time() * 1000
    proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        deadline = time.time() + 60
        shown = painted = None
        for line in proc.stderr:
            m = SHOWN.search(line)
            if m and shown is None:
                shown = int(m.group(1)) - started
            m = PAINTED.search(line)
            if m and painted is None:
                painted = int(m.group(1)) - started
            if shown is not None and painted is not None:
                if not hold_s:
                    return shown, painted, None
                # Keep reading so that the program never blocks on a full pipe.
                end = time.time() + hold_s
                os.set_blocking(proc.stderr.fileno(), False)
                while time.time() < end:
                    try:
                        proc.stderr.read()
                    except (BlockingIOError, TypeError):
                        pass
                    time.sleep(0.05)
                return shown, painted, pss_kib(proc.pid)
            if time.time() > deadline:
                break
        raise RuntimeError(f"{command[0]}: no window shown")
    finally:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
        time.sleep(SETTLE_S)


def songs_library(tivro, root):
    """A data folder of the KJV and 1,000 songs, made by one start and filled with SQL."""
    songs_dir = os.path.join(root, "songs")
    one_run([tivro], songs_dir)
    fill_library(os.path.join(songs_dir, "tivro.db"), presentations=1000)
    one_run([tivro], songs_dir)  # the first start after the fill reads the new rows cold
    return songs_dir


def main():
    tivro = sys.argv[1] if len(sys.argv) > 1 else "build/bench-o2/bin/tivro"
    bare = sys.argv[2] if len(sys.argv) > 2 else "build/bench-o2/bin/bare_window"
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 7
    root = tempfile.mkdtemp()
    try:
        empty_dir = os.path.join(root, "empty")
        one_run([tivro], empty_dir)
        songs_dir = songs_library(tivro, root)
        cases = {"bare Qt window": ([bare], None), "tivro, empty library": ([tivro], empty_dir),
                 "tivro, KJV + 1,000 songs": ([tivro], songs_dir)}
        times = {name: [] for name in cases}
        painted = {name: [] for name in cases}
        fresh = []
        for i in range(runs):
            for name, (command, data_dir) in cases.items():
                shown, shell, _ = one_run(command, data_dir)
                times[name].append(shown)
                painted[name].append(shell)
            fresh.append(one_run([tivro], os.path.join(root, f"fresh{i}"))[1])
        memory = {name: one_run(command, data_dir, hold_s=5)[2] for name, (command, data_dir) in cases.items()}
    finally:
        shutil.rmtree(root)
    bare_ms = statistics.median(times["bare Qt window"])
    for name, values in times.items():
        median = statistics.median(values)
        if name.startswith("bare"):
            print(f"{name:26s} median {median:6.0f} ms  PSS {memory[name] / 1024:6.1f} MiB  runs {[round(x) for x in values]}")
            continue
        shell = statistics.median(painted[name])
        print(f"{name:26s} revealed {median:6.0f} ms  {median / bare_ms:.2f} x bare;  shell painted {shell:6.0f} ms  "
              f"{shell / bare_ms:.2f} x bare;  PSS {memory[name] / 1024:6.1f} MiB")
        print(f"{'':26s} runs revealed {[round(x) for x in values]}  shell painted {[round(x) for x in painted[name]]}")
    print(f"{'tivro, fresh data folder':26s} shell painted median {statistics.median(fresh):6.0f} ms  "
          f"runs {[round(x) for x in fresh]}")
    print(f"load: {os.getloadavg()[0]:.2f} {os.getloadavg()[1]:.2f} {os.getloadavg()[2]:.2f}")


if __name__ == "__main__":
    main()
