"""What the page repaints when a batch starts. Without a GPU every painted pixel costs processor
time in the web process and again in the window, and a card with its shadow is dear to paint."""

import glob
import os
import tempfile
import time
import unittest

import harness
from batch_page import BatchPage

# Makes each output after a while, so that the batch stays busy while the test looks.
SLOW_FFMPEG = """#!/bin/sh
for arg in "$@"; do output=$arg; done
sleep 3
: > "$output"
"""
CARDS = ("[data-test=pane-sources]", "[data-test=pane-preview]", "[data-test=pane-actions]")
CARD_BOX = """
const box = document.querySelector(arguments[0]).getBoundingClientRect();
return [box.left, box.top, box.width, box.height];
"""
# The Start button turning into Stop takes a strip of its card; a card repainted whole is all.
MOST_OF_A_CARD = 0.1
CELL = 4  # px: painted areas are counted on a grid this fine


def cells(rectangles):
    """The grid cells that the rectangles cover, each counted once however often painted."""
    covered = set()
    for x, y, width, height in rectangles:
        for column in range(int(x) // CELL, int(x + width + CELL - 1) // CELL):
            for row in range(int(y) // CELL, int(y + height + CELL - 1) // CELL):
                covered.add((column, row))
    return covered


def paints_on_the_processor():
    """The window's rule: with a GPU render node (and no forced software GL) WebKit composites on
    the GPU, where what a change costs is not counted in painted pixels."""
    software = os.environ.get("LIBGL_ALWAYS_SOFTWARE", "") in ("1", "true", "yes", "y")
    return software or not glob.glob("/dev/dri/renderD*")


@unittest.skipUnless(paints_on_the_processor(), "the page is composited on the GPU here")
class Repaint(BatchPage, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        handle, cls.record = tempfile.mkstemp(prefix="rw-e2e-paint-")
        os.close(handle)
        cls.start_program({"a.mp4": 1}, SLOW_FFMPEG,
                          extra_env={"GTK_MODULES": harness.PAINT_PROBE_LIB,
                                     "RW_PAINT_PROBE": cls.record})

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        os.remove(cls.record)

    def painted_since(self, start):
        with open(self.record) as record:
            record.seek(start)
            return [tuple(float(part) for part in line.split()) for line in record if line.strip()]

    def test_starting_a_batch_repaints_what_changed_not_the_cards(self):
        out = os.path.join(self.data_home, "out")
        os.makedirs(out)
        self.set_output(1, out)
        self.app.execute("document.querySelectorAll('dialog[open]').forEach((d) => d.close());")
        time.sleep(1)  # the tab's change and its transitions run out
        start = os.path.getsize(self.record)
        self.click('[data-test="start"]')
        harness.wait_until(lambda: self.app.execute(
            "return Boolean(document.querySelector('[data-test=stop]'))"), what="the stop button")
        time.sleep(1.5)  # the Start button's change, the status bar's and its first beat
        painted = cells(self.painted_since(start))
        self.assertTrue(painted, "nothing was painted")
        for card in CARDS:
            box = self.app.execute(CARD_BOX, card)
            inside = cells([box])
            self.assertLess(len(painted & inside), MOST_OF_A_CARD * len(inside),
                            f"{card} {box}: painted {self.painted_since(start)}")
        self.wait_idle()


if __name__ == "__main__":
    unittest.main()
