"""The title bar's maintenance against the local vendor stand-in, in the real window."""

import ctypes
import json
import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request

import harness
from test_at_rest import SETTLED_ANIMATIONS

BEAT_SECONDS = 1.0  # the page's busy beat (ui/src/busy-beat.js)

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
STANDIN = os.path.join(ROOT, "tools", "vendor_standin")
PACKAGE_CACHE = os.path.join(harness.BUILD_DIR or tempfile.gettempdir(), "vendor-standin")
PROGRAMS = ("ffmpeg", "ffprobe", "ffplay")


class Standin:
    """The vendor stand-in on a free port; `options` are its command-line options."""

    def __init__(self, *options):
        self.options = options

    def __enter__(self):
        self.process = subprocess.Popen(
            [sys.executable, STANDIN, "--port", "0", "--cache-dir", PACKAGE_CACHE, *self.options],
            stdout=subprocess.PIPE, text=True)
        self.url = self.process.stdout.readline().split()[-1]
        return self

    def __exit__(self, *exc):
        harness.stop(self.process)
        self.process.stdout.close()

    def requests(self, prefix):
        with urllib.request.urlopen(f"{self.url}/standin/requests", timeout=60) as reply:
            return [seen for seen in json.loads(reply.read()) if seen["path"].startswith(prefix)]

    def library_index(self):
        with urllib.request.urlopen(f"{self.url}/front-api/check_libs", timeout=60) as reply:
            return json.loads(reply.read())["data"]["libs"][0]


IGNORE_X_ERRORS = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda *_: 0)


def is_viewable(display, window_id):
    out = subprocess.run(["xwininfo", "-id", window_id], env=display.env, capture_output=True,
                         text=True).stdout
    return "Map State: IsViewable" in out


def press_keys(display, window_id, *combinations):
    """Focuses the window and types each combination ("alt+y", "Return") through XTest."""
    xlib, xtst = ctypes.CDLL("libX11.so.6"), ctypes.CDLL("libXtst.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XStringToKeysym.restype = ctypes.c_ulong
    xlib.XStringToKeysym.argtypes = [ctypes.c_char_p]
    xlib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    xlib.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    xlib.XGetInputFocus.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_ulong),
                                    ctypes.POINTER(ctypes.c_int)]
    # Focusing a window that is not viewable yet is an X error, and Xlib's default handler ends
    # the whole test process: wait until the window manager has shown it, and ignore a late error.
    harness.wait_until(lambda: is_viewable(display, window_id), what="the dialog to be shown")
    xlib.XSetErrorHandler(IGNORE_X_ERRORS)
    x = xlib.XOpenDisplay(display.name.encode())
    try:
        def focused():
            xlib.XSetInputFocus(x, int(window_id, 0), 2, 0)  # RevertToParent, CurrentTime
            xlib.XSync(x, False)
            focus, revert = ctypes.c_ulong(), ctypes.c_int()
            xlib.XGetInputFocus(x, ctypes.byref(focus), ctypes.byref(revert))
            return focus.value == int(window_id, 0)
        harness.wait_until(focused, what="the dialog to take the focus")
        for combination in combinations:
            names = ["Alt_L" if name == "alt" else name for name in combination.split("+")]
            codes = [xlib.XKeysymToKeycode(x, xlib.XStringToKeysym(name.encode())) for name in names]
            for code in codes:
                xtst.XTestFakeKeyEvent(x, code, True, 0)
            for code in reversed(codes):
                xtst.XTestFakeKeyEvent(x, code, False, 0)
            xlib.XSync(x, False)
    finally:
        xlib.XCloseDisplay(x)


class NothingListening:
    def __init__(self):
        self.url = f"http://127.0.0.1:{harness.free_port()}"


class TitleBarApp(harness.App):
    def __init__(self, display, vendor, **kwargs):
        super().__init__(display, vendor=vendor, **kwargs)

    def storage(self, key):
        return self.execute("return localStorage.getItem(arguments[0])", key)

    def wait_for_check(self):
        harness.wait_until(lambda: self.storage("hasCheckedUpdate") == "true",
                           what="the library check")

    def dialog_state(self):
        return self.execute(
            "const d = document.querySelector('[data-test=download-dialog]');"
            "const bar = d.querySelector('[data-test=download-bar]');"
            "return {open: d.open,"
            " heading: d.querySelector('[data-test=download-heading]').textContent,"
            " value: bar.hasAttribute('value') ? bar.value : null};")

    def click(self, selector):
        element = self.command("POST", "/element", {"using": "css selector", "value": selector})
        self.command("POST", f"/element/{next(iter(element.values()))}/click", {})


class FirstStartAndLaterStarts(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.display = harness.Display().__enter__()
        cls.home = tempfile.mkdtemp(prefix="rw-e2e-titlebar-")
        cls.work = os.path.join(cls.home, harness.APP_ID)

    @classmethod
    def tearDownClass(cls):
        cls.display.__exit__(None, None, None)
        shutil.rmtree(cls.home, ignore_errors=True)

    def test_installs_ffmpeg_once_and_unpacks_again_when_it_goes_missing(self):
        # A slow package, so that the progress dialog can be seen moving.
        with Standin("--package-rate", "150000") as vendor:
            entry = vendor.library_index()
            archive = os.path.join(self.work, "tmp", entry["downloadUrl"].rsplit("/", 1)[1])
            with TitleBarApp(self.display, vendor, data_home=self.home) as app:
                seen = []
                harness.wait_until(lambda: seen.append(app.dialog_state()) or
                                   app.storage("hasCheckedUpdate") == "true",
                                   interval=0.05, what="the first install")
                values = {state["value"] for state in seen if state["value"]}
                self.assertGreater(len(values), 2, "the download bar did not move")
                headings = [state["heading"] for state in seen if state["open"]]
                self.assertIn("Checking ffmpeg update...", headings)
                self.assertIn("Uziping ffmpeg.zip", headings)
                self.assertFalse(app.dialog_state()["open"])
                self.assertEqual(app.storage("ffmpeg"), entry["version"])
                self.assertTrue(os.path.isfile(archive))
                for name in PROGRAMS:
                    mode = os.stat(os.path.join(self.work, "ffmpeg", "bin", name)).st_mode
                    self.assertTrue(mode & stat.S_IXUSR, name)
                with self.subTest("a batch with the installed FFmpeg"):
                    self.assert_a_batch_runs(app)
            self.assertEqual(len(vendor.requests("/packages/")), 1)

            with TitleBarApp(self.display, vendor, data_home=self.home) as app:
                app.wait_for_check()
            self.assertEqual(len(vendor.requests("/front-api/check_libs")), 3)  # ours included
            self.assertEqual(len(vendor.requests("/packages/")), 1)

            ffmpeg = os.path.join(self.work, "ffmpeg", "bin", "ffmpeg")
            os.unlink(ffmpeg)
            with TitleBarApp(self.display, vendor, data_home=self.home) as app:
                app.wait_for_check()
                self.assertTrue(os.access(ffmpeg, os.X_OK))
            self.assertEqual(len(vendor.requests("/packages/")), 1)

    def assert_a_batch_runs(self, app):
        source = harness.make_clip(os.path.join(self.work, "SrcVideos", "clip.mp4"), seconds=1)
        output = os.path.join(self.work, "OutputVideos", "clip_1.mp4")
        probed = app.invoke("probe_video", {"filePath": source, "fileName": "clip.mp4"})
        self.assertTrue(probed["ok"], probed)
        request = {"video": probed["value"], "isPreview": False, "outputPath": output, "options": {}}
        result = app.invoke("execute_ffmpeg", {"requestData": request})
        self.assertTrue(result["ok"], result)
        self.assertEqual(result["value"]["code"], 0, result["value"]["stderr"])
        self.assertGreater(os.path.getsize(output), 0)


class FailedChecks(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.display = harness.Display().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.display.__exit__(None, None, None)

    def assert_error_shown_and_check_left_for_next_start(self, app):
        error = harness.wait_until(lambda: harness.find_window(self.display, "Error"),
                                   what="the error")
        press_keys(self.display, error, "Return")
        harness.wait_until(lambda: not harness.find_window(self.display, "Error"),
                           what="the error to be acknowledged")
        harness.wait_until(lambda: not app.dialog_state()["open"], what="the progress dialog")
        self.assertIsNone(app.storage("hasCheckedUpdate"))
        self.assertFalse(os.path.exists(os.path.join(app.work_dir, "ffmpeg")))

    def assert_at_rest_behind_the_error(self, app):
        """The updater's error stands in front of the progress dialog; until the user answers
        it nothing needs to show that work goes on: the dialog's bar stands still and nothing on
        the page animates."""
        harness.wait_until(lambda: harness.find_window(self.display, "Error"), what="the error")
        self.assertTrue(app.dialog_state()["open"])
        bar = "return document.querySelector('[data-test=download-bar]').style.backgroundPositionX"
        position = app.execute(bar)
        self.assertEqual(app.execute_async(SETTLED_ANIMATIONS), [])
        time.sleep(2.5 * BEAT_SECONDS)
        self.assertEqual(app.execute(bar), position)

    def assert_check_update_shows(self, app, text):
        """The "Check Update" button checks again; the page's dialog log shows the message."""
        app.execute("window.__rwDialogAnswers = {message: [null]}; window.__rwDialogLog = [];")
        app.click("[data-test=check-update]")
        log = harness.wait_until(lambda: app.execute("return window.__rwDialogLog"),
                                 what="the message")
        self.assertEqual(log, [{"dialog": "message", "message": text, "title": "Error",
                                "kind": "error"}])

    def test_service_down(self):
        with TitleBarApp(self.display, NothingListening()) as app:
            self.assert_at_rest_behind_the_error(app)
            self.assert_error_shown_and_check_left_for_next_start(app)
            self.assert_check_update_shows(app, "Check Update Error")

    def test_code_sent_as_text(self):
        with Standin("--libs-code-as-text") as vendor:
            with TitleBarApp(self.display, vendor) as app:
                self.assert_error_shown_and_check_left_for_next_start(app)
                self.assert_check_update_shows(app, "Failed to check for updates")
            self.assertEqual(len(vendor.requests("/front-api/check_libs")), 2)
            self.assertEqual(vendor.requests("/packages/"), [])


class ApplicationUpdate(unittest.TestCase):
    def setUp(self):
        self.display = harness.Display().__enter__()
        self.addCleanup(self.display.__exit__, None, None, None)
        self.folder = tempfile.mkdtemp(prefix="rw-e2e-update-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def make_signed_package(self):
        """The program itself with a marker appended, signed with the build's updater key."""
        package = os.path.join(self.folder, "reelwright-1.4.0")
        with open(harness.EXECUTABLE, "rb") as program, open(package, "wb") as out:
            out.write(program.read() + b"\nupdate 1.4.0\n")
        key = os.path.join(harness.BUILD_DIR, "updater-key", "minisign.key")
        subprocess.run(["minisign", "-S", "-s", key, "-m", package, "-x", package + ".minisig"],
                       check=True, stdin=subprocess.DEVNULL, capture_output=True)
        return package

    def test_a_newer_version_accepted_is_installed_and_relaunched(self):
        program = os.path.join(self.folder, "reelwright")
        shutil.copy2(harness.EXECUTABLE, program)
        package = self.make_signed_package()
        with Standin("--offer-version", "1.4.0", "--offer-notes", "Faster zoom",
                     "--offer-package", package, "--offer-signature", package + ".minisig") as vendor:
            with TitleBarApp(self.display, vendor, executable=program) as app:
                question = harness.wait_until(
                    lambda: harness.find_window(self.display, "Are you sure you want to update?"),
                    what="the update question")
                (first,) = self.started_from(program, app)
                press_keys(self.display, question, "alt+y")
                (relaunched,) = harness.wait_until(
                    lambda: [pid for pid in self.started_from(program, app) if pid != first],
                    what="the relaunch")
                try:
                    with open(program, "rb") as installed, open(package, "rb") as offered:
                        self.assertEqual(installed.read(), offered.read())
                    self.assertEqual(len(vendor.requests("/packages/reelwright-1.4.0")), 1)
                finally:
                    os.kill(relaunched, signal.SIGKILL)

    @staticmethod
    def started_from(program, app):
        """Ids of this test's processes running the file that is now at `program`."""
        pids = []
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                exe = os.readlink(f"/proc/{pid}/exe")
                with open(f"/proc/{pid}/environ", "rb") as environ:
                    ours = f"XDG_DATA_HOME={app.data_home}".encode() in environ.read().split(b"\0")
            except OSError:
                continue
            if exe == program and ours:
                pids.append(int(pid))
        return pids


class WindowButtons(unittest.TestCase):
    def setUp(self):
        self.display = harness.Display().__enter__()
        self.addCleanup(self.display.__exit__, None, None, None)
        self.vendor = Standin().__enter__()
        self.addCleanup(self.vendor.__exit__, None, None, None)
        self.app = TitleBarApp(self.display, self.vendor).__enter__()
        self.addCleanup(self.app.__exit__, None, None, None)
        self.app.wait_for_check()

    def test_maximise_toggles_and_close_asks_first(self):
        app = self.app
        harness.wait_until(lambda: "MAXIMIZED_HORZ" in app.window_state(), what="maximized")
        app.click("[data-test=maximize]")
        # The window manager may move the window before it drops the maximized state, and the
        # toggle follows the state: a person clicks again only once both have settled.
        harness.wait_until(lambda: app.window_geometry() == (1024, 768)
                           and "MAXIMIZED_HORZ" not in app.window_state(), what="restored")
        app.click("[data-test=maximize]")
        # On a busy machine the program may hear of the restored state only after that click,
        # which then restores again and changes nothing; a person clicks once more.
        try:
            harness.wait_until(lambda: "MAXIMIZED_HORZ" in app.window_state(), timeout=15,
                               what="maximized again")
        except TimeoutError:
            app.click("[data-test=maximize]")
            harness.wait_until(lambda: "MAXIMIZED_HORZ" in app.window_state(),
                               what="maximized again after a second click")

        for answer in ("alt+n", "alt+y"):
            app.execute("document.querySelector('[data-test=close]').click()")
            question = harness.wait_until(lambda: harness.find_window(self.display, "Confirm"),
                                          what="the exit question")
            press_keys(self.display, question, answer)
            harness.wait_until(lambda: not harness.find_window(self.display, "Confirm"),
                               what="the question to close")
            if answer == "alt+n":
                self.assertTrue(harness.find_window(self.display))
        harness.wait_until(lambda: not harness.find_window(self.display),
                           what="the program to end")

    def test_minimise(self):
        # Clicked from a script: WebDriver's own click waits for the page to paint again, which a
        # window minimised before that paint never does.
        self.app.execute("document.querySelector('[data-test=minimize]').click()")
        harness.wait_until(lambda: "HIDDEN" in self.app.window_state(), what="minimised")


if __name__ == "__main__":
    unittest.main()
