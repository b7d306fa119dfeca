"""The page's <video> elements load files under the work directory, and nothing else."""

import os
import shutil
import tempfile
import unittest

import harness

PLAY = """
const [path, seekTo] = arguments; const done = arguments[arguments.length - 1];
const video = document.createElement('video');
video.muted = true; video.preload = 'auto';
video.onloadedmetadata = () => {
  const duration = video.duration;
  video.onseeked = () => done({duration, time: video.currentTime});
  video.currentTime = seekTo;
};
video.onerror = () => done({error: video.error ? video.error.code : -1,
                            message: video.error ? video.error.message : ''});
video.src = window.__rwIpc.convertFileSrc(path) + '?t=' + Date.now();
document.body.appendChild(video);
"""


class AssetTest(harness.AppTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.outside = tempfile.mkdtemp(prefix="rw-outside-")
        cls.addClassCleanup(shutil.rmtree, cls.outside, ignore_errors=True)
        # Not in SrcVideos: the page's start-up listing renames "a b.mp4" there to "a_b.mp4", and
        # on a busy machine it lists the folder after the clip is made.
        cls.inside = os.path.join(cls.app.work_dir, "OutputVideos")
        cls.inside_clip = harness.make_clip(os.path.join(cls.inside, "a b.mp4"))

    def test_work_directory_video_loads_and_seeks(self):
        result = self.app.execute_async(PLAY, self.inside_clip, 2.0)
        self.assertNotIn("error", result,
                         f"MediaError {result.get('error')}: {result.get('message')!r}")
        self.assertAlmostEqual(result["duration"], 3.0, delta=0.1)
        self.assertAlmostEqual(result["time"], 2.0, delta=0.1)

    def test_video_outside_the_work_directory_does_not_load(self):
        outside_clip = os.path.join(self.outside, "clip.mp4")
        shutil.copy(self.inside_clip, outside_clip)
        link = os.path.join(self.inside, "link.mp4")
        os.symlink(outside_clip, link)
        for path in (outside_clip, link):
            with self.subTest(path=path):
                self.assertIn("error", self.app.execute_async(PLAY, path, 1.0))


if __name__ == "__main__":
    unittest.main()
