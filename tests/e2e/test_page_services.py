"""The shell's own page services, called from the real page."""

import os
import tempfile
import unittest

import harness


class PageServicesTest(harness.AppTestCase):
    def ok(self, cmd, args=None):
        answer = self.app.invoke(cmd, args)
        self.assertTrue(answer["ok"], answer)
        return answer["value"]

    def test_identity(self):
        self.assertEqual(self.ok("shell:app_version"), "1.3.8")
        self.assertEqual(self.ok("shell:os_type"), "Linux")
        self.assertEqual(self.ok("shell:os_arch"), os.uname().machine)
        self.assertEqual(self.ok("shell:path_app_data_dir"), self.app.work_dir + "/")

    def test_files_relative_to_the_app_data_folder(self):
        work = self.app.work_dir
        with open(os.path.join(work, "SrcVideos", "a.mp4"), "w") as out:
            out.write("x")
        self.ok("shell:fs_copy_file", {"from": "SrcVideos/a.mp4", "to": work + "/SrcVideos/b.mp4"})
        names = {e["name"]: e for e in self.ok("shell:fs_read_dir", {"path": "SrcVideos"})}
        self.assertEqual(names["b.mp4"], {"name": "b.mp4", "isDirectory": False, "isFile": True,
                                          "isSymlink": False})
        self.assertTrue(self.ok("shell:fs_exists", {"path": "SrcVideos/b.mp4"}))
        self.ok("shell:fs_remove", {"path": "SrcVideos/b.mp4"})
        self.assertFalse(self.ok("shell:fs_exists", {"path": "SrcVideos/b.mp4"}))
        failed = self.app.invoke("shell:fs_remove", {"path": "SrcVideos/b.mp4"})
        self.assertFalse(failed["ok"])
        self.assertIn("SrcVideos/b.mp4", failed["error"])

    def test_http_is_refused_outside_the_vendor_service(self):
        for url in ("http://127.0.0.2:47801/front-api/check_libs", "http://example.invalid/",
                    "file:///etc/passwd"):
            with self.subTest(url=url):
                answer = self.app.invoke("shell:http_fetch", {"url": url, "method": "GET"})
                self.assertEqual(answer, {"ok": False, "error": "url not allowed: " + url})

    def test_dropped_files_arrive_with_full_paths(self):
        folder = tempfile.mkdtemp(prefix="rw-drop-")
        paths = [os.path.join(folder, name) for name in ("one clip.mp4", "two.mov")]
        for path in paths:
            open(path, "w").close()
        self.app.execute("window.__drops = [];"
                         "window.__rwIpc.on('shell://file-drop',"
                         " (r) => window.__drops.push(r.payload.paths));")
        harness.drop_files(self.display, 960, 600, paths)
        drops = harness.wait_until(lambda: self.app.execute("return window.__drops"),
                                   what="the drop event")
        self.assertEqual(drops, [paths])


if __name__ == "__main__":
    unittest.main()
