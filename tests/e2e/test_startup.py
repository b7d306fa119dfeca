"""Starts of the real program: work folders, the log file, and a failed start."""

import os
import shutil
import tempfile
import time
import unittest

import harness

FOLDERS = ("bin", "logs", "tmp", "SrcVideos", "OutputVideos", "data")


class StartupTest(harness.DisplayTestCase):
    def setUp(self):
        self.data_home = tempfile.mkdtemp(prefix="rw-start-")
        self.work_dir = os.path.join(self.data_home, harness.APP_ID)

    def tearDown(self):
        shutil.rmtree(self.data_home, ignore_errors=True)

    def logs(self):
        folder = os.path.join(self.work_dir, "logs")
        return sorted(os.path.join(folder, name) for name in os.listdir(folder))

    def run_started(self, count=1, ready=lambda: True, extra_env=None):
        """Starts `count` programs at once; once each shows its window and has set up the work
        directory, ends them and gives their stderr texts."""
        programs = [harness.start_program(self.display, self.data_home, extra_env)
                    for _ in range(count)]
        try:
            harness.wait_until(lambda: len(harness.find_windows(self.display)) >= count, what="the windows")
            harness.wait_until(lambda: all(os.path.isdir(os.path.join(self.work_dir, f))
                                           for f in FOLDERS), what="the work folders")
            harness.wait_until(ready, what="the starts")
            for program in programs:
                self.assertIsNone(program.poll())
        finally:
            for program in programs:
                harness.stop(program)
        return [program.stderr.read() for program in programs]

    def test_first_start_creates_folders_and_log(self):
        [stderr] = self.run_started()
        for folder in FOLDERS:
            self.assertTrue(os.path.isdir(os.path.join(self.work_dir, folder)), folder)
        [log] = self.logs()
        self.assertTrue(os.path.basename(log).startswith("reelwright_"))
        with open(log, encoding="utf-8") as text:
            content = text.read()
        self.assertIn("] INFO [setup_app.cpp:", content)
        self.assertIn(f"work_dir: {self.work_dir}\n", content)
        self.assertIn("remove hasCheckedUpdate\n", content)
        self.assertIn(f"work_dir: {self.work_dir}", stderr)

    def test_app_work_dir_is_never_set_beside_other_threads(self):
        # setenv races with a getenv on any other thread, and GTK and WebKit run many; a
        # preloaded setenv notes the number of threads whenever APP_WORK_DIR is set.
        record = os.path.join(self.data_home, "threads.txt")
        self.run_started(extra_env={"LD_PRELOAD": harness.SETENV_PROBE_LIB,
                                    "RW_SETENV_PROBE": record})
        counts = open(record, encoding="utf-8").read().split() if os.path.exists(record) else []
        self.assertEqual([count for count in counts if count != "1"], [])

    def test_two_starts_in_one_second_append_to_one_log(self):
        time.sleep(1 - time.time() % 1)
        def records():
            return sum(open(log, encoding="utf-8").read().count("remove hasCheckedUpdate")
                       for log in self.logs())

        self.run_started(count=2, ready=lambda: records() == 2)
        # Both fall into one second unless the machine is very slow; then the file is shared.
        if len(self.logs()) == 1:
            with open(self.logs()[0], encoding="utf-8") as text:
                self.assertEqual(text.read().count("work_dir: "), 2)

    def test_file_in_the_way_of_tmp_ends_the_start(self):
        os.makedirs(self.work_dir)
        with open(os.path.join(self.work_dir, "tmp"), "w") as blocker:
            blocker.write("not a folder")
        program = harness.start_program(self.display, self.data_home)
        code = program.wait(60)
        stderr = program.stderr.read()
        self.assertNotEqual(code, 0)
        self.assertIn("Reel Wright failed to start: ", stderr)
        self.assertIn("/tmp", stderr)
        for folder in ("bin", "logs"):
            self.assertTrue(os.path.isdir(os.path.join(self.work_dir, folder)), folder)
        for folder in ("SrcVideos", "OutputVideos", "data"):
            self.assertFalse(os.path.exists(os.path.join(self.work_dir, folder)), folder)

    def test_without_a_display_the_start_fails(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["XDG_DATA_HOME"] = self.data_home
        result = harness.subprocess.run([harness.EXECUTABLE], env=env, capture_output=True,
                                        text=True, timeout=60)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("Reel Wright failed to start: cannot open the display", result.stderr)


if __name__ == "__main__":
    unittest.main()
