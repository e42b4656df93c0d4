#!/usr/bin/env python3
"""The check the program runs on its library file at open, before anything is written to it
(PRAGMA quick_check), on the library of the start-up bench: the bundled KJV and 1,000 songs. The
data folder is made by one start of tivro and filled as startup.py fills it; the check then runs
on the same SQLite the program links, with the file in the page cache (as at a start right after
the last) and after the cache was dropped when the bench may do so (as at the first start of the
day); then tivro itself starts with the cache dropped, to the window revealed and the shell
painted. Median of N runs each. Run under a display, e.g.
  xvfb-run -a -s '-screen 0 1920x1080x24' bench/startup/open_check.py build/bench-o2/bin/tivro 15
The check runs on a connection of its own beside the start's reads, and only the first write
waits for it, so neither figure of the check should show in the start's.
Measured (O2, SQLite 3.40.1, 10.6 MiB file, 15 cores, load ~1, 9 runs): quick_check 34 ms in the
page cache and 168 ms after it was dropped; tivro with the cache dropped revealed in 203 ms and
painted the shell in 352 ms. Beside the build that ran the check before its first statement (7
runs each in turn): revealed 300 -> 178 ms with the cache dropped; shell painted 211 -> 196 ms in
the cache."""
import os, shutil, sqlite3, statistics, sys, tempfile, time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from startup import one_run, songs_library  # noqa: E402


def check_ms(path):
    started = time.perf_counter()
    db = sqlite3.connect(path)
    rows = db.execute("PRAGMA quick_check").fetchall()
    db.close()
    elapsed = (time.perf_counter() - started) * 1000
    if rows != [("ok",)]:
        raise RuntimeError(f"quick_check: {rows[:3]}")
    return elapsed


def drop_page_cache(path):
    """Asks the kernel to forget the file's pages; False where the bench may not."""
    try:
        fd = os.open(path, os.O_RDONLY)
        try:
            os.fsync(fd)
            os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        finally:
            os.close(fd)
        return True
    except (OSError, AttributeError):
        return False


def main():
    tivro = sys.argv[1] if len(sys.argv) > 1 else "build/bench-o2/bin/tivro"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    root = tempfile.mkdtemp()
    try:
        path = os.path.join(songs_library(tivro, root), "tivro.db")
        size_mib = os.path.getsize(path) / 1024 / 1024
        warm = [check_ms(path) for _ in range(runs)]
        cold = []
        for _ in range(runs):
            if not drop_page_cache(path):
                break
            cold.append(check_ms(path))
        starts = []
        for _ in range(runs if cold else 0):
            drop_page_cache(path)
            shown, painted, _ = one_run([tivro], os.path.dirname(path))
            starts.append((shown, painted))
    finally:
        shutil.rmtree(root)
    print(f"library file {size_mib:.1f} MiB (KJV + 1,000 songs), SQLite {sqlite3.sqlite_version}")
    print(f"quick_check, file in the page cache:  median {statistics.median(warm):6.1f} ms  "
          f"runs {[round(x, 1) for x in warm]}")
    if cold:
        print(f"quick_check, page cache dropped:      median {statistics.median(cold):6.1f} ms  "
              f"runs {[round(x, 1) for x in cold]}")
    if starts:
        print(f"tivro, page cache dropped:            revealed {statistics.median(s[0] for s in starts):6.0f} ms  "
              f"shell painted {statistics.median(s[1] for s in starts):6.0f} ms")
    print(f"load: {os.getloadavg()[0]:.2f} {os.getloadavg()[1]:.2f} {os.getloadavg()[2]:.2f}")


if __name__ == "__main__":
    main()
