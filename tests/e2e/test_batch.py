"""Batches, stopping, "Try Effect" and the option panels in the real window with real FFmpeg."""

import json
import os
import shutil
import subprocess
import time
import unittest

import harness
from batch_page import TYPE, BatchPage

REAL_FFMPEG = shutil.which("ffmpeg")

# Waits until the page has painted what the last script changed.
PAINTED = """
const done = arguments[arguments.length - 1];
requestAnimationFrame(() => requestAnimationFrame(() => done(true)));
"""

PANEL_TABS = ["effects", "speed", "randomScaling", "concat", "audio", "watermark",
              "scrollingText", "metadata", "output"]


# Stands in for FFmpeg in the work directory: notes each run's output (the last argument), then
# runs the real FFmpeg. While the file "slow" lies beside it, the second output of a source waits
# until it is killed instead.
FFMPEG_WRAPPER = f"""#!/bin/sh
bin=$(dirname "$0")
for arg in "$@"; do output=$arg; done
echo "$output" >> "$bin/outputs.log"
case "$output" in
  *_2.mp4) if [ -e "$bin/slow" ]; then echo $$ > "$bin/slow.pid"; exec sleep 120; fi ;;
esac
exec {REAL_FFMPEG} "$@"
"""


def frame_hash(path):
    """MD5 of every decoded video frame."""
    return subprocess.run([REAL_FFMPEG, "-v", "error", "-i", path, "-map", "0:v", "-f", "md5", "-"],
                          check=True, capture_output=True, text=True).stdout.strip()


class BatchTest(BatchPage, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.start_program({"a.mp4": 2, "b.mp4": 2}, FFMPEG_WRAPPER)

    def setUp(self):
        for name in ("outputs.log", "slow", "slow.pid"):
            if os.path.exists(os.path.join(self.ffmpeg_dir, name)):
                os.remove(os.path.join(self.ffmpeg_dir, name))
        super().setUp()

    def ffmpeg_outputs(self):
        path = os.path.join(self.ffmpeg_dir, "outputs.log")
        if not os.path.exists(path):
            return []
        with open(path, encoding="utf-8") as log:
            return log.read().splitlines()

    def page_shot(self, name):
        # The title bar's progress dialog stays open while the vendor's service is unreachable;
        # a person closes it with Escape before looking at the panes.
        self.app.execute("document.querySelectorAll('dialog[open]').forEach((d) => d.close());")
        self.app.execute_async(PAINTED)
        self.app.screenshot(os.path.join(harness.BUILD_DIR, name))

    def test_1_two_sources_times_three_outputs(self):
        out = os.path.join(self.data_home, "chosen output")
        os.makedirs(out)
        self.set_output(3, out)
        self.click('[data-test="start"]')
        self.wait_idle()

        # Sources are taken in the order of the list, each with its outputs _1 to _3.
        names = [f"{source[:-4]}_{k}.mp4" for source in self.listed_sources() for k in (1, 2, 3)]
        self.assertEqual(self.ffmpeg_outputs(), [os.path.join(out, name) for name in names])
        self.assertEqual(sorted(os.listdir(out)), sorted(names))
        self.assertEqual(self.events("NOTIFY"), [{
            "type": "success",
            "message": f"Successfully processed 6 videos! Files saved to: {out}",
            "timeout": 8000}])
        self.assertIn("Successfully processed 6 videos!",
                      self.app.execute("return document.body.innerText"))
        harness.wait_until(lambda: self.status() == "Ready", what="Ready")

        hashes = {frame_hash(os.path.join(out, name)) for name in names}
        sources = {frame_hash(os.path.join(self.work_dir, "SrcVideos", s)) for s in ("a.mp4", "b.mp4")}
        self.assertEqual(len(hashes), 6)
        self.assertFalse(sources & hashes)

    def test_2_stop_during_the_second_output(self):
        out = os.path.join(self.data_home, "stopped")
        os.makedirs(out)
        self.set_output(3, out)
        open(os.path.join(self.ffmpeg_dir, "slow"), "w").close()
        self.answer_messages(1)
        self.click('[data-test="start"]')
        harness.wait_until(lambda: os.path.exists(os.path.join(self.ffmpeg_dir, "slow.pid")),
                           what="the second output")
        with open(os.path.join(self.ffmpeg_dir, "slow.pid"), encoding="utf-8") as pid_file:
            pid = int(pid_file.read())
        self.click('[data-test="stop"]')
        self.wait_idle()

        harness.wait_until(lambda: not os.path.exists(f"/proc/{pid}"), what="FFmpeg to be killed")
        [first] = os.listdir(out)
        self.assertTrue(first.endswith("_1.mp4"), first)
        self.assertEqual(len(self.ffmpeg_outputs()), 2)
        harness.wait_until(lambda: self.status() == "Ready", what="Ready")
        time.sleep(1)
        self.assertEqual(self.messages(), [])
        self.assertEqual(self.events("NOTIFY"), [])
        self.assertEqual(len(self.ffmpeg_outputs()), 2)

    def test_3_failing_run_shows_a_dialog(self):
        # FFmpeg cannot write into a folder that does not exist.
        missing = os.path.join(self.data_home, "no such folder")
        self.set_output(1, missing)
        self.answer_messages(1)
        self.click('[data-test="start"]')
        self.wait_idle()

        [shown] = self.messages()
        self.assertTrue(shown["message"].startswith("Generate video failed: "), shown)
        first = self.listed_sources()[0]
        self.assertIn(f"{os.path.join(missing, first[:-4])}_1.mp4", shown["message"])
        self.assertEqual(len(self.ffmpeg_outputs()), 1)
        self.assertEqual(self.events("NOTIFY"), [])

    def test_4_try_effect_writes_and_plays_the_preview(self):
        first = self.listed_sources()[0]
        preview = os.path.join(self.work_dir, f"preview_{first}")
        self.click('[data-test="try-effect"]')
        harness.wait_until(lambda: self.app.execute(
            "const p = document.querySelector('[data-test=\"player\"]');"
            "return Boolean(p && p.src.includes(arguments[0]) && !p.paused);", f"preview_{first}"),
            what="the preview to play")
        self.assertEqual(self.ffmpeg_outputs(), [preview])
        self.assertGreater(os.path.getsize(preview), 0)
        [shown] = self.events("PREVIEW_VIDEO")
        self.assertEqual((shown["name"], shown["previewPath"]), (f"preview_{first}", preview))
        self.assertIn({"type": "success", "message": "Preview ready", "timeout": 3000},
                      self.events("NOTIFY"))
        self.page_shot("e2e-preview.png")

    def test_5_options_survive_a_restart_and_every_panel_is_shown(self):
        self.click('[data-test="tab-speed"]')
        self.click('[data-test="panel-speed"] [data-test="adjustSpeed"] input')
        self.app.execute(TYPE, '[data-test="panel-speed"] [data-test="speedMin"] input', "1.5")
        stored = json.loads(self.app.execute("return localStorage.getItem('videoSpeedOptions')"))
        self.assertEqual(stored, {"adjustSpeed": True, "speedMin": "1.5", "speedMax": "1.5"})

        self.app.quit()
        type(self).app = harness.App(self.display, data_home=self.data_home).__enter__()
        self.wait_for_probed_sources()
        self.select_all()
        self.click('[data-test="tab-speed"]')
        self.assertTrue(self.app.execute(
            "return document.querySelector('[data-test=\"panel-speed\"] [data-test=\"adjustSpeed\"]"
            " input').checked"))
        self.assertEqual(self.text('[data-test="panel-speed"] [data-test="speedMax"] '
                                   '[data-test="shown"]'), "1.5x")

        for tab in PANEL_TABS:
            with self.subTest(tab=tab):
                self.click(f'[data-test="tab-{tab}"]')
                if tab == "metadata":
                    self.click('[data-test="mode-custom"]')
                self.assertTrue(self.app.execute(
                    f"return document.querySelector('[data-test=\"panel-{tab}\"]').offsetHeight > 0"))
                self.page_shot(f"e2e-panel-{tab}.png")


if __name__ == "__main__":
    unittest.main()
