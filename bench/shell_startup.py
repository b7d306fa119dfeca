"""Start-up benchmark of the shell: time from start until the page has loaded, and the total
resident memory of the program and its web processes after load, for reelwright and for a
minimal WebKitGTK program built beside it (bench_minimal_webview), in the same run.

    python3 bench/shell_startup.py <build folder with -DRW_BENCH=ON> [runs]
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
import harness  # noqa: E402


def descendants(pid):
    found = [pid]
    for child in harness.child_pids(pid):
        found.extend(descendants(child))
    return found


def rss_kib(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/status") as status:
                for line in status:
                    if line.startswith("VmRSS:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def measure(display, command):
    home = tempfile.mkdtemp(prefix="rw-bench-")
    env = dict(display.env, XDG_DATA_HOME=home, XDG_CACHE_HOME=home)
    start = time.monotonic()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, text=True)
    for line in process.stderr:
        if "page loaded" in line:
            break
    loaded = time.monotonic() - start
    time.sleep(2)  # let the page settle before reading memory
    memory = rss_kib(descendants(process.pid))
    harness.stop(process)
    subprocess.run(["rm", "-rf", home])
    return loaded, memory


def main():
    build = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 8
    programs = {"reelwright": [os.path.join(build, "reelwright")],
                "minimal": [os.path.join(build, "bench_minimal_webview")]}
    results = {name: [] for name in programs}
    with harness.Display() as display:
        for _ in range(runs):
            for name, command in programs.items():
                results[name].append(measure(display, command))
    medians = {name: (statistics.median(r[0] for r in runs_),
                      statistics.median(r[1] for r in runs_))
               for name, runs_ in results.items()}
    for name, (loaded, memory) in medians.items():
        print(f"{name}: page loaded after {loaded:.3f} s, {memory / 1024:.0f} MiB resident")
    ours, reference = medians["reelwright"], medians["minimal"]
    print(f"ratio start to load: {ours[0] / reference[0]:.2f}")
    print(f"ratio resident memory: {ours[1] / reference[1]:.2f}")


if __name__ == "__main__":
    main()
