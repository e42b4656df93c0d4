#!/usr/bin/env python3
"""Go-live to the projector's frame presented, for two or more builds in the same run: lyrics
and five-photo slides (BM_GoLiveToEngineFramePresented, BM_GoLiveWithFivePhotosToEngineFramePresented
of output_window_bench, and the output window's painted lyrics frame beside them), on one X screen of 3200 x 1080 split into two monitors (the audience's
1920 x 1080 at the left, the stage's 1280 x 720 beside it) with openbox managing the windows.
The builds take their runs in turn, ROUNDS times, so that each sees the same load; each run
gives its median and p90 over its own go-lives, and the table shows, per build, the median of
those over the rounds. The machine's load is printed before and after.
  bench/output_window_app/go_live_compare.py main=/tmp/main/output_window_bench \\
      branch=build/bench/bench/output_window_app/output_window_bench [ROUNDS]
Goal: lyrics p90 under one 60 Hz frame (16.7 ms)."""
import json, os, shutil, statistics, subprocess, sys, tempfile, time

BENCHES = {
    "lyrics": "BM_GoLiveToEngineFramePresented",
    "photos": "BM_GoLiveWithFivePhotosToEngineFramePresented",
    "widget": "BM_GoLiveToAudienceFramePainted",  # the output window's painted frame, for reference
}
COUNTERS = ("median_ms", "p90_ms", "frame_start_median_ms", "ui_stall_p90_ms")
MONITORS = (
    ["--setmonitor", "AUDIENCE", "1920/508x1080/286+0+0", "screen"],
    ["--setmonitor", "STAGE", "1280/339x720/190+1920+0", "none"],
)


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def start_display(folder):
    """Xvfb on a free display number, split into the two monitors, with openbox: the
    environment to run under and the processes to stop."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "3200x1080x24", "+extension", "GLX",
         "+extension", "RANDR", "-nolisten", "tcp", "-noreset"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=open(os.path.join(folder, "xvfb.log"), "w"))
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        raise SystemExit("Xvfb did not start")
    env = dict(os.environ, DISPLAY=":" + number)
    env.pop("QT_QPA_PLATFORM", None)
    for monitor in MONITORS:
        subprocess.run(["xrandr", *monitor], env=env, check=True, stdout=subprocess.DEVNULL)
    wm = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)  # openbox takes the screen before the first window maps
    return env, [wm, xvfb]


def one_run(binary, bench, env):
    out = subprocess.run([binary, f"--benchmark_filter=^{bench}/", "--benchmark_format=json"], env=env,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=False)
    try:
        runs = json.loads(out.stdout)["benchmarks"]
    except (ValueError, KeyError):
        return None
    if not runs or runs[0].get("error_occurred"):
        return None
    return {c: runs[0][c] for c in COUNTERS if c in runs[0]}


def main():
    args = sys.argv[1:]
    rounds = int(args.pop()) if args and args[-1].isdigit() else 5
    builds = [a.split("=", 1) for a in args]
    if not builds or any(len(b) != 2 or not os.access(b[1], os.X_OK) for b in builds):
        raise SystemExit(__doc__)
    folder = tempfile.mkdtemp()
    env, processes = start_display(folder)
    results = {(name, case): [] for name, _ in builds for case in BENCHES}
    print(f"load before: {load()}", flush=True)
    try:
        for round_ in range(rounds):
            for case, bench in BENCHES.items():
                for name, binary in builds:
                    figures = one_run(binary, bench, env)
                    if figures:
                        results[(name, case)].append(figures)
                    print(f"round {round_ + 1} {case:6} {name:10} load {load()}  {figures}", flush=True)
    finally:
        for p in processes:
            p.terminate()
            p.wait()
        shutil.rmtree(folder, ignore_errors=True)
    print(f"load after: {load()}")
    print(f"{'case':8}{'build':12}" + "".join(f"{c:>24}" for c in COUNTERS) + "   runs")
    for case in BENCHES:
        for name, _ in builds:
            runs = results[(name, case)]
            cells = [statistics.median(r[c] for r in runs) if runs and all(c in r for r in runs) else float("nan")
                     for c in COUNTERS]
            print(f"{case:8}{name:12}" + "".join(f"{v:24.2f}" for v in cells) + f"   {len(runs)}")


if __name__ == "__main__":
    main()
