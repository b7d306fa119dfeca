"""The window when its web process dies: the page comes back, and the window can be closed."""

import os
import shutil
import tempfile
import unittest

import harness

PAGE = "reelwright://localhost/index.html"
RELOADING = "; loading the page again"
LOADED = f"page loaded: {PAGE}"
# Calls to /held/NAME of the vendor stub stay open until the test releases NAME.
HOLD = "window.__rwIpc.invoke('shell:http_fetch', {url: arguments[0], timeoutMs: 300000})"
# Far more than a minute's reloads on any machine: the program must have given up by then.
MAX_KILLS = 12
NAMES = ("return [...document.querySelectorAll('[data-test=\"video-entry\"] [data-test=\"name\"]')]"
         ".map((name) => name.textContent.trim());")


def answer(app, script):
    """What `script` gives in the page, or None while no page answers."""
    try:
        return app.execute(script)
    except (harness.WebDriverError, OSError):
        return None


class WebProcessTest(harness.DisplayTestCase):
    def setUp(self):
        home = tempfile.mkdtemp(prefix="rw-e2e-")
        self.addCleanup(shutil.rmtree, home, ignore_errors=True)
        self.sources = os.path.join(home, harness.APP_ID, "SrcVideos")
        harness.make_clip(os.path.join(self.sources, "early.mp4"), seconds=1)
        self.app = harness.App(self.display, data_home=home, attach=True).__enter__()
        self.addCleanup(self.app.__exit__, None, None, None)
        self.program = self.app.program_pid()

    def page_is_back(self):
        return answer(self.app, "return location.href + ' ' + "
                                "(document.querySelector('#app > *') !== null)") == PAGE + " true"

    def reconnect(self):
        """WebDriver ended its session with the dead page; a new one drives the new page."""
        harness.wait_until(self.app.open_session, what="a new session")

    def kill_and_wait_for_the_log(self, ends):
        self.assertTrue(harness.kill_web_processes(self.program))
        harness.wait_until(lambda: self.app.log_text().count("the web process ended (") == ends,
                           what=f"the web process to end {ends} time(s)")

    def held_url(self, name):
        return f"{self.app.vendor.url}/held/{name}"

    def held_requests(self, name):
        return self.app.vendor.requests.count(f"/held/{name}")

    def close_and_wait_for_the_end(self):
        harness.request_close(self.display, self.app.window_id())
        harness.wait_until(lambda: harness.has_ended(self.program),
                           what="the program to end")

    def test_page_comes_back_and_starts_over_then_a_close_request_closes_the_dead_window(self):
        app = self.app
        harness.wait_until(lambda: answer(app, NAMES) == ["early.mp4"], what="the source list")
        harness.make_clip(os.path.join(self.sources, "late.mp4"), seconds=1)
        # A call of this page that is answered only after the page is gone. The calls before it
        # give it an id that the next page also uses for one of its own calls.
        app.execute_async("const done = arguments[arguments.length - 1];"
                          "(async () => {"
                          "  for (let i = 0; i < 60; i++) {"
                          "    await window.__rwIpc.invoke('shell:app_version');"
                          "  }"
                          f"  {HOLD};"
                          "})().then(done);", self.held_url("old"))
        harness.wait_until(lambda: self.held_requests("old") == 1, what="the held call")

        self.kill_and_wait_for_the_log(1)
        self.assertIn("the web process ended (crashed)" + RELOADING, app.log_text())
        self.reconnect()
        harness.wait_until(self.page_is_back, what="the page again")
        # The new page lists the folder again, and commands reach the host.
        harness.wait_until(lambda: sorted(answer(app, NAMES) or []) == ["early.mp4", "late.mp4"],
                           what="the source list read again")
        self.assertEqual(app.invoke("check_file_exists", {"path": app.work_dir}),
                         {"ok": True, "value": True})

        # The old page's answer must not settle the new page's call that has the same id.
        app.execute("window.__bodies = [];"
                    "for (let i = 0; i < 120; i++) {"
                    f"  {HOLD}.then((reply) => window.__bodies.push(reply.body),"
                    "    (error) => window.__bodies.push(String(error)));"
                    "}", self.held_url("new"))
        harness.wait_until(lambda: self.held_requests("new") == 120, what="the new held calls")
        app.vendor.release("old")
        # One more answer through the same path lets the old one arrive first.
        libs = app.invoke("shell:http_fetch", {"url": app.vendor.url + "/front-api/check_libs"})
        self.assertTrue(libs["ok"])
        app.vendor.release("new")
        harness.wait_until(lambda: len(answer(app, "return window.__bodies") or []) == 120,
                           what="the new page's answers")
        self.assertEqual(set(app.execute("return window.__bodies")), {"new"})
        self.assertEqual(app.invoke("shell:window_list"), {"ok": True, "value": ["main"]})

        # With no page to hand it to, the close request closes the window.
        self.kill_and_wait_for_the_log(2)
        self.close_and_wait_for_the_end()

    def test_the_web_process_starts_with_a_fixed_heap_threshold_and_the_system_allocator(self):
        # Left to glibc, the threshold rises after the first large buffers are freed, and the
        # web process's heap keeps 8-17 MiB more from the first paint on. WebKit's own allocator
        # keeps a scavenger busy ten times a second while the page is active.
        harness.wait_until(self.page_is_back, what="the page")
        web = [pid for pid in harness.child_pids(self.program) if harness.is_web_process(pid)]
        self.assertTrue(web)
        for pid in web:
            with open(f"/proc/{pid}/environ", "rb") as environ:
                heap = [variable for variable in environ.read().split(b"\0")
                        if variable.startswith((b"GLIBC_TUNABLES=", b"Malloc="))]
            self.assertEqual(sorted(heap), [b"GLIBC_TUNABLES=glibc.malloc.mmap_threshold=131072",
                                            b"Malloc=1"])

    def test_a_page_that_keeps_dying_is_given_up_for_a_notice_and_the_window_closes(self):
        app = self.app
        # The program reloads at most three times a minute. How many kills fall within one minute
        # depends on the machine's speed, so each page is killed as soon as it has loaded (read
        # from the log: no WebDriver session to wait for), until the program gives up.
        ends = 0
        while "too often within a minute" not in app.log_text():
            self.assertLess(ends, MAX_KILLS, f"the page was still reloaded after {ends} ends")
            harness.wait_until(lambda: app.log_text().count(LOADED) == ends + 1,
                               what=f"the page to load {ends + 1} time(s)")
            ends += 1
            self.kill_and_wait_for_the_log(ends)
        self.assertGreaterEqual(app.log_text().count(RELOADING), 3)
        self.reconnect()
        harness.wait_until(lambda: "Reel Wright stopped working" in
                           (answer(app, "return document.body.innerText") or ""),
                           what="the notice")
        self.assertFalse(self.page_is_back())
        self.close_and_wait_for_the_end()

if __name__ == "__main__":
    unittest.main()
