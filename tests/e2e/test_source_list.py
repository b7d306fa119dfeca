"""The source list in the real window: import, probe, select, delete, language and theme."""

import os
import shutil
import tempfile
import unittest

import harness

SCREENSHOTS = os.path.join(harness.BUILD_DIR or tempfile.gettempdir(), "screenshots")

ENTRIES = """
return [...document.querySelectorAll('[data-test="video-entry"]')].map((card) => ({
  name: card.querySelector('[data-test="name"]').textContent.trim(),
  duration: card.querySelector('[data-test="duration"]')?.textContent.trim() ?? null,
  size: card.querySelector('[data-test="size"]')?.textContent.trim() ?? null,
  corrupted: card.querySelector('[data-test="corrupted"]')?.textContent.trim() ?? null,
  selectable: !card.querySelector('[data-test="select"]').disabled,
  selected: card.classList.contains('ring-primary'),
}));
"""


class SourceListTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sources = tempfile.mkdtemp(prefix="rw-sources-")
        cls.clips = [harness.make_clip(os.path.join(cls.sources, "clip one.mp4"), seconds=2),
                     harness.make_clip(os.path.join(cls.sources, "clip two.mp4"), seconds=3)]
        cls.broken = os.path.join(cls.sources, "broken.mp4")
        with open(cls.broken, "wb") as out:
            out.write(b"not a video at all" * 64)
        cls.display = harness.Display().__enter__()
        os.makedirs(SCREENSHOTS, exist_ok=True)

    @classmethod
    def tearDownClass(cls):
        cls.display.__exit__(None, None, None)
        shutil.rmtree(cls.sources, ignore_errors=True)

    def setUp(self):
        self.app = harness.App(self.display).__enter__()
        self.addCleanup(self.app.__exit__, None, None, None)

    def entries(self):
        return self.app.execute(ENTRIES)

    def click(self, selector, index=0):
        self.app.execute("document.querySelectorAll(arguments[0])[arguments[1]].click();",
                         selector, index)

    def answer_dialogs(self, **answers):
        self.app.execute("window.__rwDialogAnswers = arguments[0]; window.__rwDialogLog = [];",
                         answers)

    def text(self, selector):
        return self.app.execute("return document.querySelector(arguments[0]).textContent.trim();",
                                selector)

    def set_language(self, code):
        self.app.execute("const select = document.querySelector('[data-test=language]');"
                         "select.value = arguments[0];"
                         "select.dispatchEvent(new Event('change'));", code)

    def test_import_select_delete_language_and_theme(self):
        self.answer_dialogs(open=[[*self.clips, self.broken]], ask=[True])
        self.click('[data-test="add-videos"]')
        entries = harness.wait_until(lambda: (e := self.entries()) and len(e) == 3 and e,
                                     what="three listed videos")

        by_name = {entry["name"]: entry for entry in entries}
        self.assertEqual(sorted(by_name), ["broken.mp4", "clip_one.mp4", "clip_two.mp4"])
        self.assertEqual(by_name["clip_one.mp4"]["duration"], "00:00:02")
        self.assertEqual(by_name["clip_two.mp4"]["duration"], "00:00:03")
        for name in ("clip_one.mp4", "clip_two.mp4"):
            self.assertRegex(by_name[name]["size"], r"^\d+\.\d\dMB$")
            self.assertTrue(by_name[name]["selectable"])
        self.assertEqual(by_name["broken.mp4"]["corrupted"], "File Corrupted")
        self.assertFalse(by_name["broken.mp4"]["selectable"])
        self.assertEqual(sorted(os.listdir(os.path.join(self.app.work_dir, "SrcVideos"))),
                         ["broken.mp4", "clip_one.mp4", "clip_two.mp4"])

        self.click('[data-test="select-all"]')
        harness.wait_until(lambda: [e["selected"] for e in self.entries()].count(True) == 2,
                           what="both clips selected")
        self.assertFalse({e["name"]: e for e in self.entries()}["broken.mp4"]["selected"])

        position = [e["name"] for e in self.entries()].index("clip_one.mp4")
        self.click('[data-test="delete"]', position)
        harness.wait_until(lambda: len(self.entries()) == 2, what="the deletion")
        log = self.app.execute("return window.__rwDialogLog;")
        self.assertEqual(log[-1]["message"], "Are you sure you want to delete the selected videos?")
        self.assertNotIn("clip_one.mp4", os.listdir(os.path.join(self.app.work_dir, "SrcVideos")))
        remaining = {e["name"]: e for e in self.entries()}
        self.assertTrue(remaining["clip_two.mp4"]["selected"])

        self.set_language("de")
        harness.wait_until(lambda: self.text('[data-test="select-all"]') == "Alle auswählen",
                           what="German texts")
        self.assertEqual(self.text('[data-test="corrupted"]'), "Datei beschädigt")
        self.set_language("en")
        harness.wait_until(lambda: self.text('[data-test="select-all"]') == "Select All",
                           what="English texts")

        self.app.screenshot(os.path.join(SCREENSHOTS, "source-list-light.png"))
        self.click('[data-test="dark-mode"]')
        harness.wait_until(
            lambda: self.app.execute("return document.documentElement.dataset.theme;") == "dark",
            what="the dark theme")
        background = self.app.execute(
            "return getComputedStyle(document.querySelector('[data-test=pane-sources]'))"
            ".backgroundColor;")
        self.app.screenshot(os.path.join(SCREENSHOTS, "source-list-dark.png"))
        self.assertNotIn(background, ("rgb(255, 255, 255)", "rgba(0, 0, 0, 0)"))

    def test_dropping_files_imports_only_the_videos(self):
        notes = os.path.join(self.sources, "notes.txt")
        with open(notes, "w") as out:
            out.write("not a video")
        dropped = harness.make_clip(os.path.join(self.sources, "dropped clip.mp4"), seconds=1)
        # The title bar's start-up check is not under test here; its modal would take the drop.
        self.app.execute("document.querySelector('[data-test=download-dialog]')?.close();")
        box = self.app.execute(
            "const r = document.querySelector('[data-test=drop-area]').getBoundingClientRect();"
            "return [Math.round(window.screenX + r.left + r.width / 2),"
            "        Math.round(window.screenY + r.top + r.height / 2)];")
        harness.drop_files(self.display, box[0], box[1], [notes, dropped])
        harness.wait_until(lambda: "dropped_clip.mp4" in [e["name"] for e in self.entries()],
                           what="the dropped clip")
        self.assertNotIn("notes.txt", os.listdir(os.path.join(self.app.work_dir, "SrcVideos")))


if __name__ == "__main__":
    unittest.main()
