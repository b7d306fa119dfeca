"""Batch benchmark: a batch of short outputs made in the real window against the same FFmpeg
argument lists (read back from the log) run back to back by a plain loop, all on one core.

Each round runs, for every program given, one batch through the page ("Start Process", the
outputs of every source, clicked once the page is at rest) and then the plain loop over the lists
that batch logged. Printed per round and as medians: the wall ratio (batch / loop), FFmpeg's
processor time, the processor time of the program's UI, web and network processes during the
batch (and as % of FFmpeg's), the gap between one FFmpeg's end and the next one's start (from the
log), and the web process's memory before the first batch and after each.

    taskset -c 5 python3 bench/batch_cost.py <build folder> [--program PATH ...] [--rounds 3]
        [--sources 4] [--outputs 6] [--seconds 2] [--size 640x360] [--theme-switches 0]

The benchmark must run on one core (taskset -c N): X, the program, its web processes and FFmpeg
inherit that. --program runs other builds of the program beside the build folder's, in the same
rounds (an older build for a before-and-after). The build folder needs -DRW_AUTOMATION=ON. With
--theme-switches N, after the rounds the theme is switched N times through the title bar's
switch in each program and the web process's memory is read every N/4 switches.
"""

import argparse
import datetime
import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "bench"))
import harness  # noqa: E402
from batch_page import TYPE  # noqa: E402
from shell_startup import cpu_ticks, kinds, memory_kib, KINDS, TICKS_PER_SECOND  # noqa: E402

FFMPEG = shutil.which("ffmpeg")
LOG_TIME = re.compile(r"^\[(\d\d)-(\d\d) (\d\d):(\d\d):(\d\d)\.(\d{6})\] ")
ARGUMENTS = "FFmpeg arguments: "
STARTED = "Executing FFmpeg command..."
ENDED = "FFmpeg execution completed successfully"
FAILED = "FFmpeg execution failed with exit code: "
LIBRARY_CHECKED = ("return localStorage.getItem('hasCheckedUpdate') === 'true' &&"
                   " !document.querySelector('[data-test=download-dialog]').open")
PROBED = "return document.querySelectorAll('[data-test=video-entry] [data-test=size]').length"
IDLE = "return Boolean(document.querySelector('[data-test=start]'))"
# At rest: at most this many ticks of the web process over this long.
QUIET_SECONDS = 1.0
QUIET_TICKS = 1
THEME_SWITCH = """
const input = document.querySelector('[data-test=dark-mode]');
input.click();
const done = arguments[arguments.length - 1];
requestAnimationFrame(() => requestAnimationFrame(() => done(input.checked)));
"""


def make_source(path, seconds, size):
    """An H.264/AAC clip, made once per build folder."""
    if not os.path.isfile(path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.run([FFMPEG, "-v", "error", "-y",
                        "-f", "lavfi", "-i", f"testsrc2=size={size}:rate=30:duration={seconds}",
                        "-f", "lavfi", "-i", f"sine=frequency=440:duration={seconds}",
                        "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac",
                        "-movflags", "+faststart", "-shortest", path + ".part.mp4"], check=True)
        os.replace(path + ".part.mp4", path)
    return path


def log_time(line):
    """The time stamp of a log line as seconds since the epoch (the log has no year)."""
    match = LOG_TIME.match(line)
    if not match:
        return None
    month, day, hour, minute, second, micro = (int(part) for part in match.groups())
    year = datetime.date.today().year
    return datetime.datetime(year, month, day, hour, minute, second, micro).timestamp()


def parse_debug_list(text):
    """The argument list from its debug form: ["a", "b \\"c\\""]."""
    arguments = []
    index = text.index("[") + 1
    while True:
        start = text.find('"', index)
        if start < 0:
            return arguments
        value = []
        index = start + 1
        while text[index] != '"':
            if text[index] == "\\":
                index += 1
                escape = text[index]
                if escape == "u":
                    value.append(chr(int(text[index + 2:text.index("}", index)], 16)))
                    index = text.index("}", index)
                else:
                    value.append({"n": "\n", "t": "\t", "r": "\r", "0": "\0"}.get(escape, escape))
            else:
                value.append(text[index])
            index += 1
        arguments.append("".join(value))
        index += 1


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, round(fraction * (len(ordered) - 1)))]


def gap_figures(gaps, with_max=False):
    """Median and p95 (and max) of the gaps between outputs; a batch of one output has none."""
    if not gaps:
        return "no gap (one output)"
    text = f"median {statistics.median(gaps):.1f}, p95 {percentile(gaps, 0.95):.1f}"
    if with_max:
        text += f", max {max(gaps):.1f}"
    return text + " ms"


class Program:
    """One build of the program with a home of its own and the sources, started once."""

    def __init__(self, display, executable, sources, outputs):
        self.executable = executable
        self.name = os.path.relpath(executable)
        self.home = tempfile.mkdtemp(prefix="rw-bench-batch-")
        self.work = os.path.join(self.home, harness.APP_ID)
        self.out = os.path.join(self.work, "OutputVideos")
        os.makedirs(os.path.join(self.work, "SrcVideos"))
        for number, source in enumerate(sources, 1):
            shutil.copyfile(source, os.path.join(self.work, "SrcVideos", f"source_{number:02}.mp4"))
        os.makedirs(os.path.join(self.work, "ffmpeg", "bin"))
        os.symlink(FFMPEG, os.path.join(self.work, "ffmpeg", "bin", "ffmpeg"))
        self.count = len(sources) * outputs
        self.app = harness.App(display, data_home=self.home, executable=executable).__enter__()
        app = self.app
        harness.wait_until(lambda: app.execute(LIBRARY_CHECKED), what="the library check")
        harness.wait_until(lambda: app.execute(PROBED) == len(sources), what="the probes")
        self.click('[data-test="select-all"]')
        self.click('[data-test="tab-output"]')
        app.execute(TYPE, '[data-test="outputCount"]', str(outputs))
        harness.wait_until(lambda: app.execute(
            "return document.querySelector('[data-test=output-count]').innerText.trim()")
            == str(self.count), what="the output counter")
        self.pid = app.program_pid()
        self.kinds = kinds(self.pid)
        (self.log_path,) = [os.path.join(self.work, "logs", name)
                            for name in os.listdir(os.path.join(self.work, "logs"))]

    def click(self, selector):
        if not self.app.execute(harness.CLICK, selector):
            raise RuntimeError(f"cannot click {selector}")

    def empty_output_folder(self):
        shutil.rmtree(self.out, ignore_errors=True)
        os.makedirs(self.out)

    def web_memory(self):
        """(PSS, USS, private dirty) of the web process in KiB. USS and PSS move when other
        programs map the same libraries; the private dirty pages are this process's alone."""
        (web,) = [pid for pid, kind in self.kinds.items() if kind == "web"]
        pss, _, uss = memory_kib(web)
        with open(f"/proc/{web}/smaps_rollup") as rollup:
            dirty = next(int(line.split()[1]) for line in rollup if line.startswith("Private_Dirty:"))
        return pss, uss, dirty

    def ticks(self):
        figures = {kind: 0 for kind in KINDS}
        for pid, kind in self.kinds.items():
            figures[kind] = figures.get(kind, 0) + (cpu_ticks(pid) or 0)
        with open(f"/proc/{self.pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        figures["ffmpeg"] = int(fields[13]) + int(fields[14])  # reaped children: FFmpeg
        return figures

    def settle(self):
        """Waits until the web process is at rest: the page's work after the sources came in
        (thumbnails, the output counter) is not the batch's."""
        (web,) = [pid for pid, kind in self.kinds.items() if kind == "web"]
        last = cpu_ticks(web)

        def quiet():
            nonlocal last
            time.sleep(QUIET_SECONDS)
            now = cpu_ticks(web)
            busy, last = now - last, now
            return busy <= QUIET_TICKS

        harness.wait_until(quiet, what="the page at rest")

    def batch(self):
        """Runs one batch through the page; its figures and the argument lists it logged."""
        self.empty_output_folder()
        self.settle()
        with open(self.log_path, encoding="utf-8", errors="replace") as log:
            log.seek(0, os.SEEK_END)
            before = self.ticks()
            start = time.time()
            self.click('[data-test="start"]')
            lines = []
            pending = ""
            while sum(ENDED in line for line in lines) < self.count:
                chunk = log.read()
                if not chunk:
                    time.sleep(0.2)
                    continue
                pending += chunk
                *complete, pending = pending.split("\n")
                lines += complete
                if any(FAILED in line for line in complete):
                    time.sleep(0.5)
                    raise RuntimeError("an output failed:\n" + "\n".join(lines[-40:])
                                       + pending + log.read())
            after = self.ticks()
        harness.wait_until(lambda: self.app.execute(IDLE), what="the end of the batch")
        stamps = [(log_time(line), line) for line in lines]
        ends = [stamp for stamp, line in stamps if ENDED in line]
        starts = [stamp for stamp, line in stamps if STARTED in line]
        gaps = [(begin - end) * 1000 for end, begin in zip(ends, starts[1:])]
        return {
            "wall": ends[-1] - start,
            "ticks": {kind: after[kind] - before[kind] for kind in after},
            "gaps": gaps,
            "memory": self.web_memory(),
        }, [parse_debug_list(line.split(ARGUMENTS, 1)[1]) for line in lines if ARGUMENTS in line]

    def loop(self, argument_lists):
        """Runs the lists back to back as the program would: each output created new first."""
        self.empty_output_folder()
        ffmpeg = os.path.join(self.work, "ffmpeg", "bin", "ffmpeg")
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.time()
        for arguments in argument_lists:
            open(arguments[-1], "x").close()
            subprocess.run([ffmpeg, *arguments], stdin=subprocess.DEVNULL, capture_output=True,
                           check=True)
        wall = time.time() - start
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        return {"wall": wall, "ffmpeg": after.ru_utime + after.ru_stime
                - before.ru_utime - before.ru_stime}

    def theme_switches(self, count):
        """The web process's (PSS, USS) every quarter of `count` switches of the theme."""
        readings = [(0, self.web_memory())]
        for switch in range(1, count + 1):
            self.app.execute_async(THEME_SWITCH)
            if switch % max(1, count // 4) == 0:
                time.sleep(1)
                readings.append((switch, self.web_memory()))
        return readings

    def close(self):
        self.app.__exit__(None, None, None)
        shutil.rmtree(self.home, ignore_errors=True)


def mib(memory):
    pss, uss, dirty = memory
    return f"{uss / 1024:.1f} / {pss / 1024:.1f} / {dirty / 1024:.1f} MiB"


def seconds(ticks):
    return ticks / TICKS_PER_SECOND


def print_round(number, name, batch, loop):
    ffmpeg = seconds(batch["ticks"]["ffmpeg"])
    ours = " / ".join(f"{seconds(batch['ticks'][kind]):.2f}" for kind in KINDS)
    share = 100 * sum(seconds(batch["ticks"][kind]) for kind in ("ui", "web")) / ffmpeg
    print(f"| {number} | {name} | {batch['wall']:.2f} s | {loop['wall']:.2f} s"
          f" | {batch['wall'] / loop['wall']:.3f} | {ffmpeg:.2f} s | {loop['ffmpeg']:.2f} s"
          f" | {ours} s | {share:.2f} % | {gap_figures(batch['gaps'])}"
          f" | {mib(batch['memory'])} |", flush=True)


HEADER = """
| round | program | batch wall | loop wall | ratio | FFmpeg, batch | FFmpeg, loop | ui / web / network | ui + web of FFmpeg | gap median / p95 | web USS / PSS / private dirty after |
|---|---|---|---|---|---|---|---|---|---|---|"""


def print_summary(program, results, start_memory):
    batches = [batch for batch, _ in results]
    ratios = [batch["wall"] / loop["wall"] for batch, loop in results]
    shares = [100 * sum(batch["ticks"][kind] for kind in ("ui", "web")) / batch["ticks"]["ffmpeg"]
              for batch in batches]
    gaps = [gap for batch in batches for gap in batch["gaps"]]
    print(f"\n{program.name}: {program.count} outputs per batch, {len(results)} rounds")
    print(f"  wall ratio, median {statistics.median(ratios):.3f}"
          f" (from {min(ratios):.3f} to {max(ratios):.3f})")
    print(f"  ui + web processor time, median {statistics.median(shares):.2f} % of FFmpeg's")
    for kind in KINDS:
        per_batch = [seconds(batch["ticks"][kind]) for batch in batches]
        print(f"  {kind} process: median {statistics.median(per_batch):.2f} s per batch")
    print(f"  gap between outputs: {gap_figures(gaps, with_max=True)}")
    print(f"  web process USS / PSS / private dirty: {mib(start_memory)} before the first batch;"
          f" after each: {', '.join(mib(batch['memory']) for batch in batches)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--program", action="append", default=[],
                        help="another build of the program to run in the same rounds")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--sources", type=int, default=4)
    parser.add_argument("--outputs", type=int, default=6, help="outputs per source")
    parser.add_argument("--seconds", type=float, default=2, help="length of each source")
    parser.add_argument("--size", default="640x360", help="picture size of the sources")
    parser.add_argument("--theme-switches", type=int, default=0)
    args = parser.parse_args()
    cores = os.sched_getaffinity(0)
    if len(cores) != 1:
        parser.error("run it on one core: taskset -c N python3 bench/batch_cost.py ...")

    clip = make_source(os.path.join(args.build, "bench-clips",
                                    f"{args.size}-{args.seconds:g}s.mp4"), args.seconds, args.size)
    executables = [os.path.join(args.build, "reelwright"), *args.program]
    print(f"core {cores.pop()}, {args.sources} sources of {args.seconds:g} s {args.size},"
          f" {args.outputs} outputs each; load average {os.getloadavg()}")
    programs = []
    with harness.Display() as display:
        try:
            for executable in executables:
                programs.append(Program(display, executable, [clip] * args.sources, args.outputs))
            start_memory = {program.name: program.web_memory() for program in programs}
            results = {program.name: [] for program in programs}
            print(HEADER)
            for number in range(1, args.rounds + 1):
                for program in programs:
                    batch, argument_lists = program.batch()
                    loop = program.loop(argument_lists)
                    results[program.name].append((batch, loop))
                    print_round(number, program.name, batch, loop)
            for program in programs:
                print_summary(program, results[program.name], start_memory[program.name])
            if args.theme_switches:
                print(f"\nweb process USS / PSS / private dirty over {args.theme_switches} theme switches")
                for program in programs:
                    readings = program.theme_switches(args.theme_switches)
                    print(f"  {program.name}: " + ", ".join(
                        f"{count}: {mib(memory)}" for count, memory in readings))
            print(f"load average after: {os.getloadavg()}")
        finally:
            for program in programs:
                program.close()


if __name__ == "__main__":
    main()
