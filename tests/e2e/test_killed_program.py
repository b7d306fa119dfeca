"""FFmpeg as the program starts it: with APP_WORK_DIR in its environment, and ending when the
program itself is killed during the run."""

import ctypes
import os
import shutil
import signal
import stat
import tempfile
import unittest

import harness

PR_SET_CHILD_SUBREAPER = 36

# Stands in for FFmpeg in the work directory: notes APP_WORK_DIR and its process id, then becomes
# the real FFmpeg on a ten-minute source read at its own pace (-re), which costs next to nothing.
FFMPEG_STAND_IN = f"""#!/bin/sh
echo "$APP_WORK_DIR" > "$(dirname "$0")/app_work_dir"
echo $$ > "$(dirname "$0")/ffmpeg.pid"
exec {shutil.which("ffmpeg")} -nostdin -v error -re -f lavfi -i nullsrc=size=16x16:duration=600 \\
  -f null -
"""


def adopt_orphans():
    """Makes this process the one that orphaned descendants are handed to, so that it can reap
    them and see how they ended."""
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        raise OSError(ctypes.get_errno(), "prctl(PR_SET_CHILD_SUBREAPER)")


class KilledProgramTest(harness.DisplayTestCase):
    def setUp(self):
        adopt_orphans()
        self.data_home = tempfile.mkdtemp(prefix="rw-killed-")
        self.work_dir = os.path.join(self.data_home, harness.APP_ID)
        self.bin = os.path.join(self.work_dir, "ffmpeg", "bin")
        os.makedirs(self.bin)
        stand_in = os.path.join(self.bin, "ffmpeg")
        with open(stand_in, "w", encoding="utf-8") as out:
            out.write(FFMPEG_STAND_IN)
        os.chmod(stand_in, os.stat(stand_in).st_mode | stat.S_IXUSR)
        self.clip = harness.make_clip(os.path.join(self.work_dir, "SrcVideos", "a.mp4"),
                                      seconds=1)
        self.app = harness.App(self.display, data_home=self.data_home)
        self.app.start()
        self.ffmpeg = None
        self.ffmpeg_status = None

    def tearDown(self):
        if self.ffmpeg is not None and not self.ffmpeg_ended():
            os.kill(self.ffmpeg, signal.SIGKILL)
            harness.wait_until(self.ffmpeg_ended, what="the left-over FFmpeg")
        self.app.quit()
        self.app.vendor.close()
        shutil.rmtree(self.data_home, ignore_errors=True)

    def ffmpeg_ended(self):
        """True once FFmpeg, handed to this process, has ended; keeps its wait status."""
        if self.ffmpeg_status is None:
            try:
                done, status = os.waitpid(self.ffmpeg, os.WNOHANG)
            except ChildProcessError:  # not handed over yet
                return False
            if done == self.ffmpeg:
                self.ffmpeg_status = status
        return self.ffmpeg_status is not None

    def program_pid(self):
        executable = os.path.realpath(harness.EXECUTABLE)
        [pid] = [pid for pid in harness.child_pids(self.app.driver.pid)
                 if os.path.realpath(f"/proc/{pid}/exe") == executable]
        return pid

    def test_ffmpeg_sees_the_work_dir_and_ends_with_the_killed_program(self):
        probed = self.app.invoke("probe_video", {"filePath": self.clip, "fileName": "a.mp4"})
        self.assertTrue(probed["ok"], probed)
        request = {"video": probed["value"], "outputPath": os.path.join(self.data_home, "out.mp4"),
                   "options": {}}
        self.app.execute("window.__rwIpc.invoke('execute_ffmpeg', arguments[0]);",
                         {"requestData": request})
        pid_file = os.path.join(self.bin, "ffmpeg.pid")
        harness.wait_until(lambda: os.path.exists(pid_file) and os.path.getsize(pid_file),
                           what="FFmpeg to start")
        with open(pid_file, encoding="utf-8") as text:
            self.ffmpeg = int(text.read())
        with open(os.path.join(self.bin, "app_work_dir"), encoding="utf-8") as text:
            self.assertEqual(text.read(), self.work_dir + "\n")
        harness.wait_until(lambda: os.path.realpath(f"/proc/{self.ffmpeg}/exe")
                           == os.path.realpath(shutil.which("ffmpeg")), what="FFmpeg to run")

        os.kill(self.program_pid(), signal.SIGKILL)
        harness.wait_until(self.ffmpeg_ended, what="FFmpeg to end with the program")
        self.assertEqual(os.waitstatus_to_exitcode(self.ffmpeg_status), -signal.SIGKILL)


if __name__ == "__main__":
    unittest.main()
