#!/usr/bin/env python3
"""Cold start of tivro to the revealed main window: median of N runs, from process start to the
reveal the program logs ("[startup.revealed] epochMs=..."). Run under a display, e.g.
  xvfb-run -a -s '-screen 0 1600x1000x24' bench/startup/cold_start.py build/release/bin/tivro
Cases: a fresh data folder each run, one data folder reused (the library already exists), and one
holding 5,000 presentations of four slides each."""
import json, os, re, shutil, sqlite3, statistics, subprocess, sys, tempfile, time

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


def fill_library(database, presentations=5000, slides_each=4):
    now = int(time.time() * 1000)
    element = json.dumps([{"id": "t1", "type": "text", "x": 0.1, "y": 0.1, "width": 0.8, "height": 0.8,
                           "text": "Amazing grace how sweet the sound"}])
    db = sqlite3.connect(database)
    with db:
        library = db.execute("SELECT id FROM libraries WHERE workspace_id = 'org.default'").fetchone()[0]
        for i in range(presentations):
            deck = f"deck_bench_{i}"
            db.execute("INSERT INTO slide_decks (id, name, workspace_id, updated_at) VALUES (?, ?, 'org.default', ?)",
                       (deck, f"Song {i}", now))
            db.execute("INSERT INTO presentations (id, deck_id, library_id, title, workspace_id, type, created_at, "
                       "updated_at) VALUES (?, ?, ?, ?, 'org.default', 'song', ?, ?)",
                       (f"presentation_bench_{i}", deck, library, f"Song {i}", now, now))
            for k in range(slides_each):
                db.execute("INSERT INTO slides (id, deck_id, sort_order, name, aspect_ratio, background_color, "
                           "elements_json, updated_at) VALUES (?, ?, ?, ?, 1.7777, 4278190080, ?, ?)",
                           (f"slide_bench_{i}_{k}", deck, k, f"Slide {k + 1}", element, now))
    db.close()


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else "build/release/bin/tivro"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    root = tempfile.mkdtemp()
    try:
        fresh = [one_run(binary, os.path.join(root, f"fresh{i}")) for i in range(runs)]
        existing_dir = os.path.join(root, "existing")
        one_run(binary, existing_dir)
        existing = [one_run(binary, existing_dir) for _ in range(runs)]
        large_dir = os.path.join(root, "large")
        one_run(binary, large_dir)
        fill_library(os.path.join(large_dir, "tivro.db"))
        large = [one_run(binary, large_dir) for _ in range(runs)]
    finally:
        shutil.rmtree(root)
    print(f"fresh data folder:    median {statistics.median(fresh):.0f} ms  runs {[round(x) for x in fresh]}")
    print(f"existing data folder: median {statistics.median(existing):.0f} ms  runs {[round(x) for x in existing]}")
    print(f"5,000 presentations:  median {statistics.median(large):.0f} ms  runs {[round(x) for x in large]}")


if __name__ == "__main__":
    main()
