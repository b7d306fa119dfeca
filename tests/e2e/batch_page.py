"""What the batch tests do in the page as a person would: select, set the output, start, and
read the events, dialogs and texts that follow."""

import os
import shutil
import stat
import tempfile

import harness

# Keeps every bus event of these names that reaches the page, for the test to read, and answers
# the page's dialogs from a queue (the shell's automation hook) so that each is logged.
RECORD_EVENTS = """
window.__rwDialogAnswers = {open: [], ask: [], message: []};
window.__rwDialogLog = [];
if (!window.__events) {
  window.__events = [];
  for (const name of ['NOTIFY', 'PROCESS', 'PREVIEW_VIDEO']) {
    window.__rwIpc.on(name, (record) => window.__events.push(record));
  }
}
window.__events.length = 0;
"""

# Types into a form control the way a person would: the value changes and the input event fires.
TYPE = """
const element = document.querySelector(arguments[0]);
element.value = arguments[1];
element.dispatchEvent(new Event('input', {bubbles: true}));
element.dispatchEvent(new Event('change', {bubbles: true}));
"""


def install_ffmpeg(work_dir, script):
    """Puts a shell script where the host runs FFmpeg from; returns its folder."""
    folder = os.path.join(work_dir, "ffmpeg", "bin")
    os.makedirs(folder, exist_ok=True)
    target = os.path.join(folder, "ffmpeg")
    with open(target, "w", encoding="utf-8") as out:
        out.write(script)
    os.chmod(target, os.stat(target).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)
    return folder


class BatchPage:
    """Mixed into a test case: one start of the program for the class, on a display of its own."""

    @classmethod
    def start_program(cls, sources, ffmpeg_script, screen=harness.SCREEN, extra_env=None):
        """Starts the program with `sources` ({name: seconds}) in SrcVideos and `ffmpeg_script`
        where it runs FFmpeg from."""
        cls.display = harness.Display(screen=screen).__enter__()
        cls.data_home = tempfile.mkdtemp(prefix="rw-e2e-batch-")
        cls.work_dir = os.path.join(cls.data_home, harness.APP_ID)
        cls.sources = os.path.join(cls.work_dir, "SrcVideos")
        for name, seconds in sources.items():
            harness.make_clip(os.path.join(cls.sources, name), seconds=seconds)
        cls.source_count = len(sources)
        cls.ffmpeg_dir = install_ffmpeg(cls.work_dir, ffmpeg_script)
        cls.app = harness.App(cls.display, data_home=cls.data_home,
                              extra_env=extra_env).__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.app.__exit__(None, None, None)
        cls.display.__exit__(None, None, None)
        shutil.rmtree(cls.data_home, ignore_errors=True)

    def setUp(self):
        self.wait_for_probed_sources()
        self.app.execute(RECORD_EVENTS)
        self.select_all()

    def click(self, selector):
        self.assertTrue(self.app.execute(harness.CLICK, selector), f"cannot click {selector}")

    def text(self, selector):
        return self.app.execute(
            "const e = document.querySelector(arguments[0]); return e ? e.innerText.trim() : null;",
            selector)

    def listed_sources(self):
        return self.app.execute("return [...document.querySelectorAll("
                                "'[data-test=\"video-entry\"] [data-test=\"name\"]')]"
                                ".map((e) => e.innerText.trim())")

    def wait_for_probed_sources(self):
        harness.wait_until(lambda: self.app.execute(
            "return document.querySelectorAll('[data-test=\"video-entry\"] [data-test=\"size\"]')"
            ".length") == self.source_count, what="every source probed")

    def select_all(self):
        if self.app.execute("return document.querySelector('[data-test=\"start\"]')?.disabled"):
            self.click('[data-test="select-all"]')
        count = str(len(self.listed_sources()))
        harness.wait_until(lambda: self.text('[data-test="input-count"]') == count,
                           what="every source selected")

    def set_output(self, count, folder):
        self.click('[data-test="tab-output"]')
        self.app.execute(TYPE, '[data-test="outputCount"]', str(count))
        self.app.execute("window.__rwDialogAnswers.open.push(arguments[0]);", folder)
        self.click('[data-test="selectOutputDirectory"]')
        harness.wait_until(lambda: self.app.execute(
            "return JSON.parse(localStorage.getItem('outputOptions')).outputDirectory")
            == folder, what="the chosen output folder")
        total = str(count * len(self.listed_sources()))
        harness.wait_until(lambda: self.text('[data-test="output-count"]') == total,
                           what="the output counter")
        self.click('[data-test="tab-effects"]')

    def answer_messages(self, count):
        self.app.execute("window.__rwDialogAnswers.message.push(...Array(arguments[0]).fill(null));",
                         count)

    def messages(self):
        return [shown for shown in self.app.execute("return window.__rwDialogLog")
                if shown["dialog"] == "message"]

    def events(self, name):
        return [record["payload"] for record in self.app.execute("return window.__events")
                if record["event"] == name]

    def status(self):
        return self.text("footer.fixed")

    def wait_idle(self):
        # Every end of a piece of work is announced with PROCESS completed.
        harness.wait_until(lambda: {"completed": True} in self.events("PROCESS"),
                           what="the work to end")
        harness.wait_until(lambda: self.app.execute(
            "return Boolean(document.querySelector('[data-test=\"start\"]'))"),
            what="the start button")
