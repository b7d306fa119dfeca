"""Start-up benchmark of the shell against a minimal WebKitGTK program (bench_minimal_webview)
built beside it, measured in the same run and in the state of every start after the first: the
vendor stand-in answers and FFmpeg is already installed in the work directory.

Start table, in interleaved rounds (medians): time from start until the page has loaded and the
processor time all processes took until then; PSS, RSS and USS of the program and its web
processes 3 s after load; then the processor time of each process over 10 s of idle.

Sources table, reelwright only, one start per count with that many copies of one 10 s 720p clip
in SrcVideos before start: the time until all are listed (from the page's DOMContentLoaded to the
last card), the time of the same probes alone (probe_video called from the page one after
another), the time until the thumbnails in view are drawn, PSS per process 3 s after that, and
the processor time at rest over the following 5 s.

Offline table, in interleaved rounds (medians), for the build folder's program and every other
build given with --program: the processor time of the UI, web and network processes over 5 s
while the status bar shows a busy text (its beat, to compare with), while the start-up check
waits for a vendor that takes the connection and never answers (the progress dialog's busy bar
showing), and while the error of a vendor that cannot be reached stands in front of that dialog.

    python3 bench/shell_startup.py <build folder> [--runs 5] [--sources 1,10,40,100]
        [--source-runs 1] [--offline-runs 3] [--program PATH ...]

The build folder needs -DRW_BENCH=ON (the minimal program) and -DRW_AUTOMATION=ON (the stand-in's
address and WebDriver, which tells when the list is complete).
"""

import argparse
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import harness  # noqa: E402

TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")
SETTLE_S = 3
KINDS = ("ui", "web", "network")
IDLE_S = 10
SOURCES_IDLE_S = 5
OFFLINE_IDLE_S = 5
DIALOG_STATE = """
const dialog = document.querySelector('[data-test=download-dialog]');
return {open: dialog.open, heading: dialog.querySelector('[data-test=download-heading]').textContent};
"""

# Polling the page from WebDriver slows the start it measures, so the page notes the moment itself:
# an observer, set up as soon as the session answers, records when the list first holds `count`
# cards; the benchmark reads that note at leisure. Answers whether the list was complete already.
WATCH_LISTING = """
const count = arguments[0];
const cards = () => document.querySelectorAll('[data-test=video-entry]').length;
if (cards() >= count) {
  window.__benchListedAt = performance.now();
  return true;
}
new MutationObserver((changes, observer) => {
  if (cards() < count) return;
  window.__benchListedAt = performance.now();
  observer.disconnect();
}).observe(document.body, {childList: true, subtree: true});
return false;
"""
LISTED_AT = "return window.__benchListedAt ?? null;"
# True once every thumbnail in the visible part of the list has been drawn (a page whose cards hold
# video elements has none to wait for).
THUMBNAILS_DRAWN = """
const list = document.querySelector('[data-test=drop-area]').getBoundingClientRect();
const drawn = [...document.querySelectorAll('[data-test=thumbnail]')].every((canvas) => {
  const box = canvas.getBoundingClientRect();
  const inView = box.bottom > list.top && box.top < list.bottom;
  return !inView || canvas.width === Math.round(box.width * devicePixelRatio);
});
return [drawn, performance.now()];
"""
CONTENT_LOADED = "return performance.getEntriesByType('navigation')[0].domContentLoadedEventStart;"
PROBES = """
const [paths, done] = arguments;
const start = performance.now();
(async () => {
  for (const path of paths) {
    await window.__rwIpc.invoke('probe_video', {filePath: path, fileName: path.split('/').pop()});
  }
  return performance.now() - start;
})().then(done, (error) => done(-1));
"""
PROBES_PER_CALL = 10  # each call stays well within WebDriver's reply time-out


# Processes and their figures, from /proc.

def process_tree(pid):
    found = [pid]
    for child in harness.child_pids(pid):
        found.extend(process_tree(child))
    return found


def kind_of(pid, program_pid):
    if pid == program_pid:
        return "ui"
    try:
        with open(f"/proc/{pid}/comm") as comm:
            name = comm.read().strip()
    except OSError:
        return None
    if name.startswith("WebKitWeb"):
        return "web"
    if name.startswith("WebKitNetwork"):
        return "network"
    return name


def kinds(program_pid):
    found = {}
    for pid in process_tree(program_pid):
        kind = kind_of(pid, program_pid)
        if kind:
            found[pid] = kind
    return found


def memory_kib(pid):
    """(PSS, RSS, USS) in KiB. PSS shares each page out over all processes that map it, so it
    also moves with what other programs of the machine map; USS counts the pages of this
    process alone."""
    values = {}
    try:
        with open(f"/proc/{pid}/smaps_rollup") as rollup:
            for line in rollup:
                name, _, rest = line.partition(":")
                if name in ("Pss", "Rss", "Private_Clean", "Private_Dirty"):
                    values[name] = int(rest.split()[0])
    except OSError:
        return 0, 0, 0
    return (values.get("Pss", 0), values.get("Rss", 0),
            values.get("Private_Clean", 0) + values.get("Private_Dirty", 0))


def cpu_ticks(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
    except OSError:
        return None
    return int(fields[11]) + int(fields[12])  # utime + stime


def memory_by_kind(program_pid):
    figures = {}
    for pid, kind in kinds(program_pid).items():
        total = figures.setdefault(kind, [0, 0, 0])
        for index, value in enumerate(memory_kib(pid)):
            total[index] += value
    figures["sum"] = [sum(v[index] for v in figures.values()) for index in range(3)]
    return figures


def idle_ticks(program_pid, seconds):
    """Processor ticks per kind of process over `seconds` in which nothing is asked of it."""
    before = {pid: (kind, cpu_ticks(pid)) for pid, kind in kinds(program_pid).items()}
    time.sleep(seconds)
    spent = {}
    for pid, (kind, start) in before.items():
        end = cpu_ticks(pid)
        if start is not None and end is not None:
            spent[kind] = spent.get(kind, 0) + end - start
    return spent


def percent_of_core(ticks, seconds):
    return 100.0 * ticks / TICKS_PER_SECOND / seconds


# The state of a later start: stand-in up, FFmpeg installed, caches filled.

class Standin:
    def __init__(self, cache_dir):
        self.process = subprocess.Popen(
            [sys.executable, os.path.join(ROOT, "tools", "vendor_standin"), "--port", "0",
             "--cache-dir", cache_dir], stdout=subprocess.PIPE, text=True)
        self.url = self.process.stdout.readline().split()[-1]

    def close(self):
        harness.stop(self.process)
        self.process.stdout.close()


class Home:
    """XDG data and cache folders of one program."""

    def __init__(self, path):
        self.path = path
        self.data = os.path.join(path, "data")
        self.cache = os.path.join(path, "cache")
        self.work = os.path.join(self.data, harness.APP_ID)
        os.makedirs(self.data, exist_ok=True)
        os.makedirs(self.cache, exist_ok=True)

    def env(self, display):
        return dict(display.env, XDG_DATA_HOME=self.data, XDG_CACHE_HOME=self.cache)

    def copy(self):
        copy = Home(tempfile.mkdtemp(prefix="rw-bench-"))
        shutil.rmtree(copy.path)
        shutil.copytree(self.path, copy.path, symlinks=True)
        return copy

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)


def driven_app(display, home, executable, standin):
    return harness.App(display, data_home=home.data, executable=executable,
                       extra_env={"XDG_CACHE_HOME": home.cache}, vendor=standin)


def wait_for_library_check(app):
    harness.wait_until(
        lambda: app.execute("return localStorage.getItem('hasCheckedUpdate') === 'true' &&"
                            " !document.querySelector('[data-test=download-dialog]').open"),
        timeout=120, what="the library check")


def installed_home(display, executable, standin):
    """A home after the first start: FFmpeg downloaded, unpacked and its version stored."""
    home = Home(tempfile.mkdtemp(prefix="rw-bench-"))
    with driven_app(display, home, executable, standin) as app:
        wait_for_library_check(app)
    if not os.access(os.path.join(home.work, "ffmpeg", "bin", "ffmpeg"), os.X_OK):
        raise RuntimeError("the first start did not install FFmpeg")
    return home


# The start table.

def start_until_loaded(display, home, command):
    """Starts the program; returns the process and the seconds until it logged "page loaded"."""
    start = time.monotonic()
    process = subprocess.Popen(command, env=home.env(display), stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, text=True)
    for line in process.stderr:
        if "page loaded" in line:
            break
    else:
        raise RuntimeError(f"{command[0]} ended before the page loaded")
    loaded = time.monotonic() - start
    # Keep reading, so that a full pipe never blocks the program.
    threading.Thread(target=lambda: [None for _ in process.stderr], daemon=True).start()
    return process, loaded


def tree_ticks(program_pid):
    return sum(cpu_ticks(pid) or 0 for pid in kinds(program_pid))


def start_run(display, home, command):
    process, loaded = start_until_loaded(display, home, command)
    start_ticks = tree_ticks(process.pid)
    try:
        time.sleep(SETTLE_S)
        memory = memory_by_kind(process.pid)
        ticks = idle_ticks(process.pid, IDLE_S)
    finally:
        harness.stop(process)
    return {"loaded": loaded, "start_ticks": start_ticks, "memory": memory, "ticks": ticks}


def median_of(runs, pick):
    return statistics.median(pick(run) for run in runs)


def print_start_table(results):
    print(f"\nStart: medians of {len(results['reelwright'])} interleaved rounds")
    print("| figure | reelwright | minimal | ratio |")
    print("|---|---|---|---|")

    def row(label, pick, unit, scale=1.0, digits=0):
        ours = median_of(results["reelwright"], pick) * scale
        ref = median_of(results["minimal"], pick) * scale
        ratio = f"{ours / ref:.2f}" if ref else "-"
        print(f"| {label} | {ours:.{digits}f} {unit} | {ref:.{digits}f} {unit} | {ratio} |")

    row("start to page loaded", lambda r: r["loaded"], "s", digits=3)
    row("processor time of all processes until loaded", lambda r: r["start_ticks"], "ticks")
    row("summed PSS 3 s after load", lambda r: r["memory"]["sum"][0], "MiB", 1 / 1024)
    row("summed RSS 3 s after load", lambda r: r["memory"]["sum"][1], "MiB", 1 / 1024)
    row("summed USS 3 s after load", lambda r: r["memory"]["sum"][2], "MiB", 1 / 1024)
    for kind in KINDS:
        row(f"PSS, {kind} process", lambda r: r["memory"].get(kind, [0, 0, 0])[0], "MiB", 1 / 1024)
    for kind in KINDS:
        row(f"USS, {kind} process", lambda r: r["memory"].get(kind, [0, 0, 0])[2], "MiB", 1 / 1024)
    for kind in KINDS:
        row(f"processor time over {IDLE_S} s idle, {kind} process",
            lambda r: r["ticks"].get(kind, 0), "ticks")
    for kind in KINDS:
        row(f"the same, % of a core, {kind} process",
            lambda r: percent_of_core(r["ticks"].get(kind, 0), IDLE_S), "%", digits=2)


# The sources table.

def make_clip(path):
    """One 10 s 720p H.264/AAC clip, made once per build folder."""
    if not os.path.isfile(path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.run(["ffmpeg", "-v", "error", "-y",
                        "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=30:duration=10",
                        "-f", "lavfi", "-i", "sine=frequency=440:duration=10",
                        "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac",
                        "-movflags", "+faststart", "-shortest", path + ".part.mp4"], check=True)
        os.replace(path + ".part.mp4", path)
    return path


def poll(app, script, *args):
    """The script's answer; under heavy load the automation now and then fails to pass one on."""
    for attempt in range(3):
        try:
            return app.execute(script, *args)
        except harness.WebDriverError:
            if attempt == 2:
                raise
            time.sleep(0.1)


def sources_run(display, template, executable, standin, clip, count):
    home = template.copy()
    folder = os.path.join(home.work, "SrcVideos")
    paths = [os.path.join(folder, f"clip_{number:03}.mp4") for number in range(1, count + 1)]
    for path in paths:
        shutil.copyfile(clip, path)
    try:
        with driven_app(display, home, executable, standin) as app:
            app.command("POST", "/timeouts", {"script": 3_600_000})
            already_listed = poll(app, WATCH_LISTING, count)
            while (at_ms := poll(app, LISTED_AT)) is None:
                time.sleep(0.25)
            content_loaded = app.execute(CONTENT_LOADED)
            listing = (at_ms - content_loaded) / 1000
            while True:
                drawn, drawn_ms = poll(app, THUMBNAILS_DRAWN)
                if drawn:
                    break
                time.sleep(0.05)
            thumbnails = (drawn_ms - content_loaded) / 1000
            wait_for_library_check(app)
            time.sleep(SETTLE_S)
            program = harness.child_pids(app.driver.pid)[0]
            memory = memory_by_kind(program)
            ticks = idle_ticks(program, SOURCES_IDLE_S)
            probes = sum(app.execute_async(PROBES, paths[first:first + PROBES_PER_CALL])
                         for first in range(0, count, PROBES_PER_CALL)) / 1000
    finally:
        home.remove()
    return {"count": count, "listing": listing, "upper_bound": already_listed, "probes": probes,
            "thumbnails": thumbnails,
            "memory": memory, "ticks": ticks}


SOURCES_HEADER = """
Sources: copies of one 10 s 720p clip in SrcVideos before start
| sources | summed PSS | PSS: ui / web / network | summed USS | ticks at rest, 5 s: ui / web | until all are listed | probes alone | ratio | visible thumbnails drawn |
|---|---|---|---|---|---|---|---|---|"""


def median_row(runs):
    """The median of every figure of several runs with the same count of sources."""
    def median(pick):
        return statistics.median(pick(run) for run in runs)
    kinds_seen = {kind for run in runs for kind in run["memory"]}
    return {
        "count": runs[0]["count"],
        "listing": median(lambda run: run["listing"]),
        "upper_bound": any(run["upper_bound"] for run in runs),
        "probes": median(lambda run: run["probes"]),
        "thumbnails": median(lambda run: run["thumbnails"]),
        "memory": {kind: [median(lambda run: run["memory"].get(kind, [0, 0, 0])[index])
                          for index in range(3)] for kind in kinds_seen},
        "ticks": {kind: median(lambda run: run["ticks"].get(kind, 0)) for kind in KINDS},
    }


def print_sources_row(row):
    bound = "<= " if row["upper_bound"] else ""
    print(f"| {row['count']} | {row['memory']['sum'][0] / 1024:.0f} MiB"
          f" | {' / '.join(str(round(row['memory'].get(kind, [0])[0] / 1024)) for kind in KINDS)} MiB"
          f" | {row['memory']['sum'][2] / 1024:.0f} MiB"
          f" | {row['ticks'].get('ui', 0):g} / {row['ticks'].get('web', 0):g}"
          f" | {bound}{row['listing']:.2f} s | {row['probes']:.2f} s"
          f" | {row['listing'] / row['probes']:.2f} | {row['thumbnails']:.2f} s |", flush=True)


def print_sources_growth(rows):
    first, last = rows[0], rows[-1]
    if last["count"] > first["count"]:
        growth = (last["memory"]["sum"][0] - first["memory"]["sum"][0]) / 1024
        print(f"summed PSS growth from {first['count']} to {last['count']} sources:"
              f" {growth / (last['count'] - first['count']):.2f} MiB per source")


# The offline table.

class SilentVendor:
    """A vendor address that takes connections and never answers them."""

    def __init__(self, standin):
        self.socket = socket.create_server(("127.0.0.1", 0), backlog=16)
        self.url = f"http://127.0.0.1:{self.socket.getsockname()[1]}"

    def close(self):
        self.socket.close()


class UnreachableVendor:
    """A vendor address where nothing listens."""

    def __init__(self, standin):
        self.url = f"http://127.0.0.1:{harness.free_port()}"

    def close(self):
        pass


class AnsweringVendor:
    """The stand-in that every start of the benchmark shares."""

    def __init__(self, standin):
        self.url = standin.url

    def close(self):
        pass


BUSY_TEXT = "Processing video (1/1)"
STATUS_TEXT = "return document.querySelector('[data-test=status-text]').textContent.trim()"


def status_bar_busy(display, app):
    return app.execute(STATUS_TEXT) == BUSY_TEXT


def make_status_bar_busy(display, app):
    wait_for_library_check(app)
    app.invoke("shell:event_emit", {"event": "PROCESS", "payload": {"pending": BUSY_TEXT}})


def dialog_waiting(display, app):
    return app.execute(DIALOG_STATE) == {"open": True, "heading": "Checking update"}


def error_in_front(display, app):
    return bool(harness.find_window(display, "Error")) and app.execute(DIALOG_STATE)["open"]


# Each state: the vendor of the start, what brings the state about beyond the start itself, and
# what tells that it holds.
OFFLINE_STATES = {
    "the status bar busy (its beat, for comparison)":
        (AnsweringVendor, make_status_bar_busy, status_bar_busy),
    "the check waiting for a vendor that never answers": (SilentVendor, None, dialog_waiting),
    "the offline error in front of the progress dialog": (UnreachableVendor, None, error_in_front),
}


def offline_run(display, template, executable, standin, state):
    """Processor ticks per kind of process over OFFLINE_IDLE_S s in the state."""
    make_vendor, bring_about, holds = state
    home = template.copy()
    vendor = make_vendor(standin)
    try:
        with driven_app(display, home, executable, vendor) as app:
            if bring_about:
                bring_about(display, app)
            harness.wait_until(lambda: holds(display, app), timeout=60, what="the state")
            time.sleep(SETTLE_S)
            ticks = idle_ticks(harness.child_pids(app.driver.pid)[0], OFFLINE_IDLE_S)
            if not holds(display, app):
                raise RuntimeError("the state ended while it was measured")
    finally:
        vendor.close()
        home.remove()
    return ticks


def print_offline_table(results):
    print(f"\nOffline: processor ticks over {OFFLINE_IDLE_S} s, medians of"
          f" {len(next(iter(results.values())))} interleaved rounds")
    print("| state | program | ui / web / network | % of a core: ui / web / network |")
    print("|---|---|---|---|")
    for (state, program), runs in results.items():
        ticks = [statistics.median(run.get(kind, 0) for run in runs) for kind in KINDS]
        print(f"| {state} | {program} | {' / '.join(f'{tick:g}' for tick in ticks)}"
              f" | {' / '.join(f'{percent_of_core(tick, OFFLINE_IDLE_S):.2f}' for tick in ticks)}"
              " |", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=5, help="rounds of the start table; 0 skips it")
    parser.add_argument("--sources", default="1,10,40,100",
                        help="source counts of the sources table; empty skips it")
    parser.add_argument("--source-runs", type=int, default=1,
                        help="starts per source count; the row holds their medians")
    parser.add_argument("--offline-runs", type=int, default=3,
                        help="rounds of the offline table; 0 skips it")
    parser.add_argument("--program", action="append", default=[],
                        help="another build of the program for the offline table")
    args = parser.parse_args()
    reelwright = os.path.join(args.build, "reelwright")
    minimal = os.path.join(args.build, "bench_minimal_webview")
    counts = [int(count) for count in args.sources.split(",") if count]

    standin = Standin(os.path.join(args.build, "vendor-standin"))
    homes = []
    try:
        with harness.Display() as display:
            ours = installed_home(display, reelwright, standin)
            reference = Home(tempfile.mkdtemp(prefix="rw-bench-"))
            homes += [ours, reference]
            harness.stop(start_until_loaded(display, reference, [minimal])[0])  # its first start
            programs = {"reelwright": (ours, [reelwright, f"--vendor-base-url={standin.url}"]),
                        "minimal": (reference, [minimal])}
            print(f"load average before: {os.getloadavg()}")
            if args.runs:
                results = {name: [] for name in programs}
                for _ in range(args.runs):
                    for name, (home, command) in programs.items():
                        results[name].append(start_run(display, home, command))
                print(f"load average after the start rounds: {os.getloadavg()}")
                print_start_table(results)
                sys.stdout.flush()

            if counts:
                clip = make_clip(os.path.join(args.build, "bench-clips", "720p-10s.mp4"))
                print(SOURCES_HEADER, flush=True)
                rows = []
                for count in counts:
                    runs = [sources_run(display, ours, reelwright, standin, clip, count)
                            for _ in range(args.source_runs)]
                    rows.append(median_row(runs))
                    print_sources_row(rows[-1])
                print_sources_growth(rows)
                print(f"load average after the sources runs: {os.getloadavg()}")

            if args.offline_runs:
                executables = [reelwright, *args.program]
                results = {(name, os.path.relpath(executable)): []
                           for name in OFFLINE_STATES for executable in executables}
                for _ in range(args.offline_runs):
                    for name, state in OFFLINE_STATES.items():
                        for executable in executables:
                            results[(name, os.path.relpath(executable))].append(offline_run(
                                display, ours, executable, standin, state))
                print_offline_table(results)
                print(f"load average after the offline runs: {os.getloadavg()}")
    finally:
        for home in homes:
            home.remove()
        standin.close()


if __name__ == "__main__":
    main()
