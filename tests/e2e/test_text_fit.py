"""Every text of the page is shown whole, in every language the page ships, in the real window.

One window on a 1280x800 screen, maximized and restored to 1024x768. In each state of the page
(the empty list, the progress dialog, a list with sources, every option panel, a running batch)
text_fit.js picks each language in the title bar's select and measures the layout WebKit made.
"""

import os
import shutil
import tempfile
import unittest

import harness

SCREEN = (1280, 800)
RESTORED = (1024, 768)

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "text_fit.js"),
          encoding="utf-8") as script:
    TEXT_FIT = script.read()

LANGUAGES = ["en", "zh-CN", "es", "fr", "de", "ja", "ko", "ru", "pt", "it", "ar", "hi", "nl", "tr",
             "pl", "sv", "id", "th", "vi", "he", "uk"]

# File names, which the page cuts with an ellipsis on purpose.
ELLIPSIZED = '[data-test="name"], [data-test="video-name"]'

# A folder path long enough for the panels to show it shortened.
FOLDER = "/home/someone/Videos/clips for the channel/second batch"

PICK = """
const select = document.querySelector(arguments[0]);
select.value = arguments[1];
select.dispatchEvent(new Event('change', {bubbles: true}));
"""

PANELS = ["effects", "speed", "randomScaling", "concat", "audio", "watermark", "scrollingText",
          "metadata", "output"]


class TextFitTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sources = tempfile.mkdtemp(prefix="rw-text-fit-")
        cls.clip = harness.make_clip(os.path.join(cls.sources, "a clip.mp4"), seconds=2)
        cls.broken = os.path.join(cls.sources, "broken.mp4")
        with open(cls.broken, "wb") as out:
            out.write(b"not a video" * 64)
        cls.display = harness.Display(screen=SCREEN).__enter__()
        cls.addClassCleanup(cls.display.__exit__, None, None, None)
        cls.addClassCleanup(shutil.rmtree, cls.sources, ignore_errors=True)
        cls.app = harness.App(cls.display).__enter__()
        cls.addClassCleanup(cls.app.__exit__, None, None, None)

    def setUp(self):
        self.misfits = []
        self.size = SCREEN
        # The start-up check opens and closes the progress dialog on its own.
        harness.wait_until(lambda: self.app.execute("return localStorage.getItem('hasCheckedUpdate')")
                           == "true", what="the start-up check")
        self.app.execute("window.__rwDialogAnswers = {open: []};")

    def click(self, selector):
        self.assertTrue(self.app.execute(harness.CLICK, selector), f"cannot click {selector}")

    def wait_for(self, selector, what):
        harness.wait_until(lambda: self.app.execute(
            "return Boolean(document.querySelector(arguments[0]))", selector), what=what)

    def emit(self, event, payload):
        self.assertTrue(self.app.invoke("shell:event_emit", {"event": event, "payload": payload})["ok"])

    def pick_folder(self, button, shown):
        self.app.execute("window.__rwDialogAnswers.open.push(arguments[0]);", FOLDER)
        self.click(f'[data-test="{button}"]')
        self.wait_for(f'[data-test="{shown}"]', f"the folder of {button}")

    def resize(self, size):
        if size != self.size:
            self.app.invoke("shell:window_toggle_maximize")
            harness.wait_until(lambda: self.app.execute(
                "return [innerWidth, innerHeight]") == list(size), what=f"a {size} page")
            self.size = size

    def measure(self, state):
        """Measures in every language at both window sizes, beginning with the current one."""
        for size in sorted((SCREEN, RESTORED), key=lambda size: size != self.size):
            self.resize(size)
            # One script for each language, so that no single script grows with the page's
            # languages.
            for language in LANGUAGES:
                found = self.app.execute_async(TEXT_FIT, language, ELLIPSIZED)
                self.misfits += [f"{size[0]}x{size[1]} {state} [{m['language']}] {m['where']}: "
                                 f"\"{m['text']}\" {m['problem']}" for m in found]

    def test_every_text_is_shown_whole_in_every_language(self):
        self.measure("empty list")

        self.app.execute("document.querySelector('[data-test=\"download-dialog\"]').showModal();")
        self.emit("DOWNLOAD_PROGRESS", {"filesize": 52428800, "transfered": 12939428,
                                        "transfer_rate": 832000, "percentage": 24})
        self.wait_for('[data-test="download-percentage"]', "the progress lines")
        self.measure("download dialog")
        self.emit("DOWNLOAD_FINISHED", None)
        self.app.execute("document.querySelector('[data-test=\"download-dialog\"]').close();")

        self.app.execute("window.__rwDialogAnswers.open.push(arguments[0]);",
                         [self.clip, self.broken])
        self.click('[data-test="add-videos"]')
        harness.wait_until(lambda: self.app.execute(
            "return document.querySelectorAll('[data-test=\"size\"], [data-test=\"corrupted\"]')"
            ".length") == 2, what="two probed sources")
        self.measure("list with sources")

        self.click('[data-test="select-all"]')
        self.wait_for('[data-test="tab-effects"]', "the option tabs")
        for panel in PANELS:
            self.click(f'[data-test="tab-{panel}"]')
            if panel == "concat":
                self.pick_folder("selectConcatVideoDir", "concatVideoPath")
            elif panel == "audio":
                self.pick_folder("selectMusicFile", "musicFile")
            elif panel == "watermark":
                self.pick_folder("selectWatermarkDir", "watermarkFile")
                self.app.execute(PICK, '[data-test="watermarkPosition"]', "custom")
                self.wait_for('[data-test="customX"]', "the custom position fields")
            elif panel == "metadata":
                self.click('[data-test="mode-custom"]')
                self.click('[data-test="advanced-toggle"]')
                self.click('[data-test="add-custom-field"]')
                self.wait_for('[data-test="custom-field"]', "a custom field")
            self.measure(f"{panel} panel")

        self.emit("PROCESS", {"pending": "Processing video (1/2)", "progress": 50})
        self.wait_for('[data-test="stop"]', "the stop button")
        self.measure("running batch")
        self.emit("PROCESS", {"completed": True})

        if self.misfits:
            self.fail(f"{len(self.misfits)} texts not shown whole:\n" + "\n".join(self.misfits))


if __name__ == "__main__":
    unittest.main()
