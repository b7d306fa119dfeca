"""The window, the embedded page and the transport, in the real program."""

import os
import unittest

import harness


class WindowTest(harness.AppTestCase):
    def test_01_opens_maximized_without_frame_and_restores_to_1024x768(self):
        app = self.app
        harness.wait_until(lambda: "MAXIMIZED_HORZ" in app.window_state(), what="maximized")
        self.assertIn("_NET_WM_STATE_MAXIMIZED_VERT", app.window_state())
        # No frame: the maximized window covers the whole screen.
        self.assertEqual(app.window_geometry(), harness.SCREEN)
        os.makedirs(harness.BUILD_DIR or ".", exist_ok=True)
        app.screenshot(os.path.join(harness.BUILD_DIR, "e2e-window.png"))

        self.assertEqual(app.invoke("shell:window_toggle_maximize"), {"ok": True, "value": None})
        harness.wait_until(lambda: app.window_geometry() == (1024, 768), what="restored size")
        self.assertNotIn("MAXIMIZED", app.window_state())
        app.invoke("shell:window_toggle_maximize")
        harness.wait_until(lambda: app.window_geometry() == harness.SCREEN, what="maximized")

    def test_02_border_of_the_restored_window_resizes_it_and_the_page_keeps_other_presses(self):
        app = self.app
        app.execute("window.__presses = [];"
                    "for (const type of ['mousedown', 'mouseup', 'click']) {"
                    "  addEventListener(type, (event) => {"
                    "    if (type === 'mousedown') {"
                    "      window.__presses.push([event.clientX, event.clientY]);"
                    "    }"
                    "    event.stopPropagation(); event.preventDefault();"
                    "  }, true);"
                    "}")
        app.invoke("shell:window_toggle_maximize")
        harness.wait_until(lambda: app.window_geometry() == (1024, 768), what="restored size")
        x, y, width, height = app.window_frame()
        right_edge = (x + width - 2, y + height // 2)
        middle = (x + 300, y + 200)
        # The band shows the resize shape; elsewhere the page's own shapes stay.
        app.execute("const style = document.createElement('style'); style.id = 'e2e-cursor';"
                    "style.textContent = '* { cursor: crosshair !important; }';"
                    "document.head.append(style);")
        for point, shape in ((middle, "crosshair"), (right_edge, "e-resize"),
                             (middle, "crosshair")):
            harness.wait_until(lambda: harness.cursor_at(self.display, point) == shape,
                               what=f"the {shape} pointer at {point}")
        app.execute("document.getElementById('e2e-cursor').remove();")

        harness.drag_pointer(self.display, right_edge, (right_edge[0] + 200, right_edge[1]))
        harness.wait_until(lambda: abs(app.window_geometry()[0] - 1224) <= 3,
                           what="the window 200 px wider")
        self.assertEqual(app.window_frame()[:2], (x, y))
        self.assertLessEqual(abs(app.window_geometry()[1] - 768), 3)

        harness.drag_pointer(self.display, middle, middle)
        harness.wait_until(lambda: len(app.execute("return window.__presses")) >= 1,
                           what="the press in the page")
        self.assertEqual(app.execute("return window.__presses"), [[300, 200]])

        app.invoke("shell:window_toggle_maximize")
        harness.wait_until(lambda: app.window_geometry() == harness.SCREEN, what="maximized")
        # Maximised, the border band is the page's.
        screen_edge = (harness.SCREEN[0] - 2, 500)
        harness.drag_pointer(self.display, screen_edge, screen_edge)
        harness.wait_until(lambda: len(app.execute("return window.__presses")) >= 2,
                           what="the press at the maximised border")
        self.assertEqual(app.execute("return window.__presses")[1], list(screen_edge))

    def test_page_comes_from_the_embedded_table(self):
        app = self.app
        self.assertEqual(app.execute("return location.href"), "reelwright://localhost/index.html")
        self.assertEqual(app.execute("return document.title"), "Reel Wright")
        served = app.execute_async(
            "const done = arguments[0];"
            "fetch('/index.html').then((r) => r.text()).then(done, (e) => done(String(e)));")
        dist = os.path.join(harness.BUILD_DIR, "page", "dist", "index.html")
        if not os.path.exists(dist):
            dist = os.path.join(os.path.dirname(__file__), "..", "..", "tools", "embed_page",
                                "placeholder", "index.html")
        with open(dist, encoding="utf-8") as page:
            self.assertEqual(served, page.read())
        missing = app.execute_async(
            "const done = arguments[0];"
            "fetch('/no-such-file.js').then((r) => done(r.status), (e) => done(String(e)));")
        self.assertEqual(missing, 404)

    def test_commands_reach_the_bridge_and_answer_once(self):
        app = self.app
        self.assertEqual(app.invoke("check_file_exists", {"path": app.work_dir}),
                         {"ok": True, "value": True})
        self.assertEqual(app.invoke("x"), {"ok": False, "error": "command x not found"})
        self.assertEqual(app.invoke("shell:x"), {"ok": False, "error": "command shell:x not found"})

    def test_navigation_to_another_origin_is_refused(self):
        app = self.app
        app.execute("location.href = 'http://127.0.0.1:9/';")
        app.execute_async("setTimeout(arguments[0], 500);")
        self.assertEqual(app.execute("return location.href"), "reelwright://localhost/index.html")

    def test_events_reach_every_listener_as_copies(self):
        app = self.app
        got = app.execute_async(
            "const done = arguments[0]; const seen = [];"
            "window.__rwIpc.on('E2E_PING', (r) => { r.payload.n += 1; seen.push(r); });"
            "window.__rwIpc.on('E2E_PING', (r) => { seen.push(r);"
            "  if (seen.length === 2) done(seen); });"
            "window.__rwIpc.invoke('shell:event_emit', {event: 'E2E_PING', payload: {n: 1}});")
        self.assertEqual(got, [{"event": "E2E_PING", "payload": {"n": 2}},
                               {"event": "E2E_PING", "payload": {"n": 1}}])

    def test_z_close_request_reaches_the_page(self):
        app = self.app
        app.execute("window.__closeRequests = 0;"
                    "window.__rwIpc.on('shell://close-requested', () => window.__closeRequests++);")
        self.assertTrue(app.invoke("shell:window_intercept_close")["ok"])
        harness.request_close(self.display, app.window_id())
        harness.wait_until(lambda: app.execute("return window.__closeRequests") >= 1,
                           what="the close request")
        self.assertIsNotNone(app.window_id())
        self.assertEqual(app.invoke("shell:window_list"), {"ok": True, "value": ["main"]})

        # Closing the last window ends the program.
        program = harness.child_pids(app.driver.pid)
        self.assertEqual(len(program), 1)
        app.execute("setTimeout(() => window.__rwIpc.invoke('shell:window_close'), 200)")
        harness.wait_until(lambda: harness.has_ended(program[0]), what="the program to end")


if __name__ == "__main__":
    unittest.main()
