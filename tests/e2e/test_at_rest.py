"""The window at rest: once started and settled, nothing on the page animates, no listed source
keeps a media element loaded, and the program's processes take next to no processor time."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

import harness

TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")
# Loose: at rest each process stays near 0; a page that keeps repainting takes several percent.
IDLE_BOUND_PERCENT = 5.0
IDLE_SECONDS = 5
IDLE_WINDOWS = 3
SETTLE_SECONDS = 3  # the first frames after start are composited in software

DESCRIBE_ANIMATIONS = """
const describe = (animations) => animations.map((animation) => {
  const target = animation.effect && animation.effect.target;
  return {name: animation.animationName || animation.transitionProperty || '',
          state: animation.playState,
          target: target ? target.outerHTML.slice(0, 100) : null};
});
"""
# Lets every animation that has an end (a transition, a button's press) run out, then gives what
# is still running: only endless ones can be left.
SETTLED_ANIMATIONS = DESCRIBE_ANIMATIONS + """
const done = arguments[arguments.length - 1];
const ending = document.getAnimations()
  .filter((animation) => animation.effect.getComputedTiming().endTime !== Infinity);
Promise.all(ending.map((animation) => animation.finished.catch(() => null)))
  .then(() => done(describe(document.getAnimations())));
"""

THUMBNAILS = """
return [...document.querySelectorAll('[data-test=video-entry] [data-test=thumbnail]')].map((canvas) => {
  const box = canvas.getBoundingClientRect();
  return {drawn: canvas.width === Math.round(box.width * devicePixelRatio),
          box: [box.left, box.top, box.width, box.height]};
});
"""

LOADED_VIDEOS = """
return [...document.querySelectorAll('[data-test=drop-area] video')]
  .filter((video) => video.networkState !== HTMLMediaElement.NETWORK_EMPTY).length;
"""

DIALOG = "document.querySelector('[data-test=download-dialog]')"
CARD = "[data-test=video-entry]"


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def web_processes(program):
    found = []
    for pid in harness.child_pids(program):
        with open(f"/proc/{pid}/comm") as comm:
            if comm.read().startswith("WebKitWebProces"):
                found.append(pid)
    return found


def grey_spread(screenshot, box):
    """Standard deviation of the grey levels (0 to 1) inside `box` of the screenshot."""
    left, top, width, height = (round(value) for value in box)
    return float(subprocess.run(
        ["convert", screenshot, "-crop", f"{width - 4}x{height - 4}+{left + 2}+{top + 2}",
         "+repage", "-colorspace", "Gray", "-format", "%[fx:standard_deviation]", "info:"],
        check=True, capture_output=True, text=True).stdout)


class AtRest(harness.DisplayTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.data_home = tempfile.mkdtemp(prefix="rw-e2e-rest-")
        cls.addClassCleanup(shutil.rmtree, cls.data_home, ignore_errors=True)
        sources = os.path.join(cls.data_home, harness.APP_ID, "SrcVideos")
        cls.clips = [harness.make_clip(os.path.join(sources, f"clip_{n}.mp4")) for n in range(3)]
        cls.app = harness.App(cls.display, data_home=cls.data_home).__enter__()
        cls.addClassCleanup(cls.app.__exit__, None, None, None)
        app = cls.app
        harness.wait_until(
            lambda: app.execute("return localStorage.getItem('hasCheckedUpdate') === 'true'"
                                f" && !{DIALOG}.open"), what="the library check")
        harness.wait_until(
            lambda: app.execute(f"return document.querySelectorAll({CARD!r}).length") == len(cls.clips),
            what="the listing")
        harness.wait_until(lambda: all(t["drawn"] for t in app.execute(THUMBNAILS)),
                           what="the thumbnails")

    def test_nothing_animates_and_no_source_holds_a_loaded_video(self):
        self.assertEqual(self.app.execute_async(SETTLED_ANIMATIONS), [])
        self.assertEqual(self.app.execute(LOADED_VIDEOS), 0)

    def test_thumbnails_show_the_first_frame(self):
        thumbnails = self.app.execute(THUMBNAILS)
        self.assertEqual(len(thumbnails), len(self.clips))
        screenshot = self.app.screenshot(os.path.join(self.data_home, "at-rest.png"))
        for thumbnail in thumbnails:
            with self.subTest(box=thumbnail["box"]):
                self.assertGreater(grey_spread(screenshot, thumbnail["box"]), 0.05)

    def test_processes_take_next_to_no_processor_time(self):
        self.app.execute_async(SETTLED_ANIMATIONS)
        time.sleep(SETTLE_SECONDS)
        program = harness.child_pids(self.app.driver.pid)[0]
        processes = {"ui": program, **{f"web {pid}": pid for pid in web_processes(program)}}
        # The quietest of a few windows: other programs' load can cost a process a burst of
        # work now and then, while a page that keeps repainting costs it in every window.
        quietest = {name: float("inf") for name in processes}
        for _ in range(IDLE_WINDOWS):
            before = {name: cpu_ticks(pid) for name, pid in processes.items()}
            time.sleep(IDLE_SECONDS)
            for name, pid in processes.items():
                percent = 100 * (cpu_ticks(pid) - before[name]) / TICKS_PER_SECOND / IDLE_SECONDS
                quietest[name] = min(quietest[name], percent)
            if all(percent < IDLE_BOUND_PERCENT for percent in quietest.values()):
                break
        for name, percent in quietest.items():
            with self.subTest(process=name):
                self.assertLess(percent, IDLE_BOUND_PERCENT)

    def test_the_progress_dialog_animates_neither_open_nor_closed(self):
        # Its busy bar steps on the page's beat instead: an endless animation would repaint both
        # processes at the display's rate for as long as the dialog stands.
        app = self.app
        app.execute(f"{DIALOG}.showModal();")
        try:
            self.assertEqual(app.execute_async(SETTLED_ANIMATIONS), [])
        finally:
            app.execute(f"{DIALOG}.close();")
        self.assertEqual(app.execute_async(SETTLED_ANIMATIONS), [])


if __name__ == "__main__":
    unittest.main()
