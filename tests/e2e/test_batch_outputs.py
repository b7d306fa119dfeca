"""Batch outputs beside the user's own files, and a failed output's long message, in the real
window on a 1024x768 screen with real FFmpeg."""

import hashlib
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

import harness
from batch_page import BatchPage

SCREEN = (1024, 768)
REAL_FFMPEG = shutil.which("ffmpeg")

# Runs the real FFmpeg; while the file "fail" lies beside it, fails as FFmpeg does on a full disk
# instead, with over 10 kB of stream listing before the reason.
FFMPEG_WRAPPER = f"""#!/bin/sh
bin=$(dirname "$0")
for arg in "$@"; do output=$arg; done
if [ -e "$bin/fail" ]; then
  yes '  Stream #0:0: Video: h264 (libx264), yuv420p(progressive), 160x120, q=2-31, 25 fps' \\
    | head -n 130 >&2
  echo "[out#0/mp4] Error writing trailer: No space left on device" >&2
  echo "$output: No space left on device" >&2
  exit 1
fi
exec {REAL_FFMPEG} "$@"
"""


def file_hashes(folder):
    hashes = {}
    for name in os.listdir(folder):
        with open(os.path.join(folder, name), "rb") as content:
            hashes[name] = hashlib.sha256(content.read()).hexdigest()
    return hashes


def x_property(display, *args):
    return subprocess.run(["xprop", *args], env=display.env, capture_output=True,
                          text=True).stdout


def numbers_of(property_line):
    """The values of one xprop line ("NAME(TYPE) = 1, 2" or "NAME(WINDOW): window id # 0x1")."""
    return [int(value, 0) for value in
            re.findall(r"0x[0-9a-fA-F]+|\d+", property_line.split(")", 1)[-1])]


class BatchOutputsTest(BatchPage, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The user's own clip_1.mp4, unrelated to clip.mp4, and two sources of one stem.
        cls.start_program({"clip.mp4": 1, "clip_1.mp4": 2, "b.mp4": 1, "b.mov": 1},
                          FFMPEG_WRAPPER, screen=SCREEN)

    def run_batch(self):
        self.app.execute("window.__events.length = 0;")
        self.click('[data-test="start"]')
        self.wait_idle()

    def test_1_outputs_into_the_sources_folder_replace_nothing(self):
        # The output folder is the one the listed sources lie in.
        self.set_output(2, self.sources)
        first = {
            "clip_1 (2).mp4", "clip_2.mp4", "clip_1_1.mp4", "clip_1_2.mp4",
            "b_1.mp4", "b_2.mp4", "b_1 (2).mp4", "b_2 (2).mp4"}
        second = {
            "clip_1 (3).mp4", "clip_2 (2).mp4", "clip_1_1 (2).mp4", "clip_1_2 (2).mp4",
            "b_1 (3).mp4", "b_2 (3).mp4", "b_1 (4).mp4", "b_2 (4).mp4"}
        for made in (first, second):
            before = file_hashes(self.sources)
            self.run_batch()
            after = file_hashes(self.sources)
            print(f"\nbefore: {before}\nafter: {after}")
            self.assertEqual({name: after.get(name) for name in before}, before)
            self.assertEqual(set(after) - set(before), made)
            self.assertEqual(len({after[name] for name in made} - set(before.values())), len(made))
            self.assertEqual(self.events("NOTIFY"), [{
                "type": "success",
                "message": f"Successfully processed 8 videos! Files saved to: {self.sources}",
                "timeout": 8000}])
        self.assertEqual(sorted(self.listed_sources()), ["b.mov", "b.mp4", "clip.mp4", "clip_1.mp4"])

    def managed_windows(self):
        return [f"0x{number:x}" for number in
                numbers_of(x_property(self.display, "-root", "_NET_CLIENT_LIST"))]

    def dialog_frame(self, window_id):
        """(x, y, width, height) of the window with the window manager's frame around it."""
        left, top, width, height = harness.window_frame(self.display, window_id)
        extents = x_property(self.display, "-id", window_id, "_NET_FRAME_EXTENTS")
        before, after, above, below = numbers_of(extents)
        return left - before, top - above, width + before + after, height + above + below

    def test_2_a_long_failure_message_fits_the_screen_and_closes(self):
        open(os.path.join(self.ffmpeg_dir, "fail"), "w").close()
        self.addCleanup(os.remove, os.path.join(self.ffmpeg_dir, "fail"))
        self.set_output(1, self.sources)
        main = self.app.window_id()
        self.click('[data-test="start"]')
        [dialog] = harness.wait_until(
            lambda: [window for window in self.managed_windows() if int(window, 0) != int(main, 0)],
            what="the message dialog")
        harness.wait_until(lambda: "IsViewable" in subprocess.run(
            ["xwininfo", "-id", dialog], env=self.display.env, capture_output=True,
            text=True).stdout, what="the dialog to be shown")

        left, top, width, height = self.dialog_frame(dialog)
        area_left, area_top, area_width, area_height = numbers_of(
            x_property(self.display, "-root", "_NET_WORKAREA"))[:4]
        print(f"\ndialog frame {width}x{height} at ({left}, {top})")
        self.assertGreaterEqual(left, area_left)
        self.assertGreaterEqual(top, area_top)
        self.assertLessEqual(left + width, area_left + area_width)
        self.assertLessEqual(top + height, area_top + area_height)
        time.sleep(1)  # for the picture only: the dialog paints after it is shown
        shot = os.path.join(harness.BUILD_DIR or tempfile.gettempdir(), "e2e-long-message.png")
        subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{left}+{top}",
                        "+repage", shot], env=self.display.env, check=True, timeout=60)

        # The button fills the foot of the dialog; a press and release there is a click.
        x, y, client_width, client_height = harness.window_frame(self.display, dialog)
        button = (x + client_width // 2, y + client_height - 16)
        harness.drag_pointer(self.display, button, button)
        harness.wait_until(lambda: dialog not in self.managed_windows(), what="the dialog to close")
        self.wait_idle()
        self.assertEqual(self.events("NOTIFY"), [])


if __name__ == "__main__":
    unittest.main()
