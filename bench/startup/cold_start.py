#!/usr/bin/env python3
"""Cold start of tivro to the revealed main window: median of N runs, from process start to the
reveal the program logs ("[startup.revealed] epochMs=..."). Run under a display, e.g.
  xvfb-run -a -s '-screen 0 1600x1000x24' bench/startup/cold_start.py build/release/bin/tivro
Cases: a fresh data folder each run, and one data folder reused (the library already exists)."""
import os, re, shutil, statistics, subprocess, sys, tempfile, time

REVEALED = re.compile(rb"\[startup\.revealed\] epochMs=(\d+)")


def one_run(binary, data_dir):
    env = dict(os.environ, TIVRO_DATA_DIR=data_dir)
    started = time.time() * 1000
    proc = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        deadline = time.time() + 30
        for line in proc.stderr:
            m = REVEALED.search(line)
            if m:
                return int(m.group(1)) - started
            if time.time() > deadline:
                break
        raise RuntimeError("no reveal logged")
    finally:
        proc.kill()
        proc.wait()


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else "build/release/bin/tivro"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    root = tempfile.mkdtemp()
    try:
        fresh = [one_run(binary, os.path.join(root, f"fresh{i}")) for i in range(runs)]
        existing_dir = os.path.join(root, "existing")
        one_run(binary, existing_dir)
        existing = [one_run(binary, existing_dir) for _ in range(runs)]
    finally:
        shutil.rmtree(root)
    print(f"fresh data folder:    median {statistics.median(fresh):.0f} ms  runs {[round(x) for x in fresh]}")
    print(f"existing data folder: median {statistics.median(existing):.0f} ms  runs {[round(x) for x in existing]}")


if __name__ == "__main__":
    main()
