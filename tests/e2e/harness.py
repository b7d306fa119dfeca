"""Drives the real executable under Xvfb and openbox through WebKitWebDriver.

Test builds accept --automation; WebKitWebDriver starts the program with it and answers a
session whose browserName is "reelwright". Everything listens on 127.0.0.1 only.
"""

import http.server
import json
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.request

BUILD_DIR = os.environ.get("RW_BUILD_DIR", "")
EXECUTABLE = os.environ.get("RW_EXECUTABLE", os.path.join(BUILD_DIR, "reelwright"))
SCREEN = (1920, 1080)
APP_ID = "com.corvantis.reel-wright"

# Clicks the element a selector names, as a person would; false when it is missing or disabled.
CLICK = """
const element = document.querySelector(arguments[0]);
if (!element || element.disabled) return false;
element.click();
return true;
"""


def free_port():
    with socket.socket() as sock:
        sock.bind(("127.0.0.1", 0))
        return sock.getsockname()[1]


# Bounds for what a slow or busy machine (two cores shared with other work) still does in time:
# a wait ends as soon as its state is reached, so a generous bound costs only a failing run.
WAIT_SECONDS = 180
# WebDriver's own bound for a script, whose default of 30 s a page's work can outlast.
SCRIPT_SECONDS = 300
DRIVER_STARTS = 5


def wait_until(check, *, what, timeout=WAIT_SECONDS, interval=0.1):
    """Polls `check` until it gives a true value, which it returns; `what` names the state."""
    deadline = time.monotonic() + timeout
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError(f"waited {timeout} s for {what} in vain")
        time.sleep(interval)


def child_pids(parent):
    """Processes whose parent is `parent` (read from /proc)."""
    children = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[1]) == parent:
                children.append(int(entry))
    return children


def is_zombie(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


def is_web_process(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
            program = cmdline.read().split(b"\0")[0]
    except OSError:
        return False
    return os.path.basename(program) == b"WebKitWebProcess" and not is_zombie(pid)


def kill_web_processes(program):
    """SIGKILLs the live web processes of the program; gives their pids."""
    killed = [pid for pid in child_pids(program) if is_web_process(pid)]
    for pid in killed:
        os.kill(pid, signal.SIGKILL)
    return killed


def has_ended(pid):
    return not os.path.exists(f"/proc/{pid}/stat") or is_zombie(pid)


def stop(process, timeout=5.0):
    if process is None or process.poll() is not None:
        return
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


class Display:
    """A private X server (free display number) with openbox, so that maximise works."""

    def __init__(self, screen=SCREEN):
        self.screen = screen

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{self.screen[0]}x{self.screen[1]}x24",
             "-nolisten", "tcp"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            stop(self.xvfb)
            raise RuntimeError("Xvfb did not start")
        self.name = f":{number}"
        self.env = dict(os.environ, DISPLAY=self.name)
        self.wm = self.start_window_manager()
        wait_until(self.window_manager_ready, what="openbox")
        return self

    def start_window_manager(self):
        return subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)

    def window_manager_ready(self):
        # On a loaded machine openbox can give up before the new X server answers it: start it again.
        if self.wm.poll() is not None:
            self.wm = self.start_window_manager()
        return "_NET_SUPPORTING_WM_CHECK" in self.xprop_root()

    def xprop_root(self):
        return subprocess.run(["xprop", "-root"], env=self.env, capture_output=True,
                              text=True).stdout

    def __exit__(self, *exc):
        stop(self.wm)
        stop(self.xvfb)


class VendorStub:
    """Stands in for the vendor's service on 127.0.0.1: the update manifest (up to date unless
    `manifest` is set), an empty library index, files under /packages/, and /held/NAME, which
    answers NAME once `release(NAME)` is called."""

    def __init__(self):
        self.manifest = None
        self.packages = {}
        self.requests = []
        self.holds = {}
        self.holds_lock = threading.Lock()
        stub = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                # As sent: the server turns a leading "//" of `path` into "/".
                stub.requests.append(self.requestline.split(" ")[1])
                route = self.path.split("?")[0]
                if route == "/front-api/check_update":
                    if stub.manifest is None:
                        return self.answer(204, b"")
                    return self.answer(200, json.dumps(stub.manifest).encode())
                if route == "/front-api/check_libs":
                    return self.answer(200, b'{"code": 20000, "data": {"libs": []}}')
                if route.startswith("/held/"):
                    name = route[6:]
                    stub.hold(name).wait(SCRIPT_SECONDS)
                    return self.answer(200, name.encode(), "text/plain")
                if route.startswith("/packages/") and route[10:] in stub.packages:
                    with open(stub.packages[route[10:]], "rb") as package:
                        return self.answer(200, package.read(), "application/octet-stream")
                self.answer(404, b"")

            def answer(self, status, body, content_type="application/json"):
                self.send_response(status)
                self.send_header("Content-Type", content_type)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def hold(self, name):
        with self.holds_lock:
            return self.holds.setdefault(name, threading.Event())

    def release(self, name):
        self.hold(name).set()

    def close(self):
        with self.holds_lock:
            for event in self.holds.values():
                event.set()
        self.server.shutdown()
        self.server.server_close()


class WebDriverError(RuntimeError):
    pass


class App:
    """One start of the program with its own application-data folder, driven by WebDriver.

    WebDriver ends its session when the page's web process dies. With `attach` the test starts
    the program itself and WebKitWebDriver attaches to it, so that `open_session` can drive the
    same program again afterwards."""

    def __init__(self, display, data_home=None, executable=EXECUTABLE, extra_env=None,
                 vendor=None, attach=False):
        self.display = display
        self.attach = attach
        self.program = None
        self.owns_vendor = vendor is None
        self.vendor = vendor or VendorStub()
        self.owns_home = data_home is None
        self.data_home = data_home or tempfile.mkdtemp(prefix="rw-e2e-")
        self.work_dir = os.path.join(self.data_home, APP_ID)
        self.executable = executable
        self.extra_env = extra_env or {}
        self.driver = None
        self.session = None

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.quit()
        if self.owns_vendor:
            self.vendor.close()
        if self.owns_home:
            shutil.rmtree(self.data_home, ignore_errors=True)

    def start(self):
        env = dict(self.display.env, XDG_DATA_HOME=self.data_home, **self.extra_env)
        self.log = open(os.path.join(self.data_home, "webdriver.log"), "ab")
        arguments = ["--automation", f"--vendor-base-url={self.vendor.url}"]
        driver_options = []
        if self.attach:
            target = f"127.0.0.1:{free_port()}"
            self.program = subprocess.Popen([self.executable, *arguments],
                                            env=dict(env, WEBKIT_INSPECTOR_SERVER=target),
                                            stdout=self.log, stderr=self.log)
            driver_options.append(f"--target={target}")
        self.start_driver(env, driver_options)
        self.capabilities = {"capabilities": {"alwaysMatch": {
            "browserName": "reelwright",
            "timeouts": {"script": SCRIPT_SECONDS * 1000},
            "webkitgtk:browserOptions": {"binary": self.executable, "args": arguments},
        }}}
        if self.attach:
            wait_until(self.open_session, what="a session with the program")
        else:
            self.open_session()
        wait_until(lambda: self.execute("return document.readyState") == "complete",
                   what="the page")

    def open_session(self):
        """Starts a WebDriver session; attached, it gives False while the program refuses one."""
        try:
            if self.session:
                # WebKitWebDriver lets go of a session with a dead page only when it is used.
                try:
                    self.command("GET", "/url")
                except WebDriverError:
                    pass
            self.session = self._request("POST", "/session", self.capabilities)["sessionId"]
        except (WebDriverError, OSError):
            if not self.attach:
                raise
            return False
        return True

    def quit(self):
        # No Delete Session: it asks the program to close its window, which the program leaves to
        # the page (WebKitWebDriver 2.50 answers "no such window" at once, 2.52 keeps asking until
        # the request times out). A program the driver started stays until its display ends.
        self.session = None
        stop(self.driver)
        self.driver = None
        stop(self.program)
        self.program = None
        if getattr(self, "log", None):
            self.log.close()

    def start_driver(self, env, options):
        """Starts WebKitWebDriver on a free port. Tests of other builds run beside this one: a
        port free when picked can be taken before the driver listens on it, and then the driver
        ends at once, so it is started again on another."""
        for _ in range(DRIVER_STARTS):
            port = free_port()
            self.driver = subprocess.Popen(["WebKitWebDriver", f"--port={port}", *options],
                                           env=env, stdout=self.log, stderr=self.log)
            self.base = f"http://127.0.0.1:{port}"
            wait_until(lambda: self.driver.poll() is not None or self._driver_ready(),
                       what="WebKitWebDriver")
            if self.driver.poll() is None:
                return
        raise RuntimeError(f"WebKitWebDriver ended {DRIVER_STARTS} times at its start")

    def _driver_ready(self):
        try:
            return self._request("GET", "/status").get("ready")
        except (OSError, WebDriverError):
            return False

    def _request(self, method, path, body=None, timeout=SCRIPT_SECONDS + 60):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as response:
                return json.loads(response.read() or b"{}").get("value")
        except urllib.error.HTTPError as error:
            raise WebDriverError(error.read().decode(errors="replace")) from None

    def command(self, method, path, body=None):
        return self._request(method, f"/session/{self.session}{path}", body)

    def execute(self, script, *args):
        return self.command("POST", "/execute/sync", {"script": script, "args": list(args)})

    def execute_async(self, script, *args):
        return self.command("POST", "/execute/async", {"script": script, "args": list(args)})

    def invoke(self, cmd, args=None):
        """Calls window.__rwIpc.invoke; gives {"ok": True, "value": ...} or {"ok": False, "error": ...}."""
        return self.execute_async(
            "const done = arguments[arguments.length - 1];"
            "window.__rwIpc.invoke(arguments[0], arguments[1]).then("
            "  (value) => done({ok: true, value}), (error) => done({ok: false, error}));",
            cmd, args if args is not None else {})

    def screenshot(self, path):
        """Saves what the window shows on the X screen, once the page has drawn a frame since the
        call. Read from the X server, not through WebDriver: WebKit's own snapshot never answers
        when the page is painted without compositing, as it is on a machine without a GPU."""
        self.execute_async("const done = arguments[arguments.length - 1];"
                           "requestAnimationFrame(() => requestAnimationFrame(() => done(true)));")
        # Read from the screen, cut to the window: reading a window that reaches past the edge
        # of the screen fails.
        left, top, width, height = self.window_frame()
        subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{left}+{top}",
                        "+repage", path], env=self.display.env, check=True, timeout=60)
        return path

    def window_id(self):
        return find_window(self.display)

    def window_frame(self):
        """(x, y, width, height) of the window on the screen as X sees it."""
        return window_frame(self.display, self.window_id())

    def window_geometry(self):
        """(width, height) of the window as X sees it."""
        return self.window_frame()[2:]

    def program_pid(self):
        if self.attach:
            return self.program.pid
        (program,) = child_pids(self.driver.pid)
        return program

    def log_text(self):
        """This start's log file."""
        folder = os.path.join(self.work_dir, "logs")
        (name,) = os.listdir(folder)
        with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as log:
            return log.read()

    def window_state(self):
        return subprocess.run(["xprop", "-id", self.window_id(), "_NET_WM_STATE"],
                              env=self.display.env, capture_output=True, text=True).stdout


X_HELPER = os.environ.get("RW_X_HELPER", os.path.join(BUILD_DIR, "e2e_x_helper"))
SETENV_PROBE_LIB = os.environ.get("RW_SETENV_PROBE_LIB",
                                  os.path.join(BUILD_DIR, "libe2e_setenv_probe.so"))
PAINT_PROBE_LIB = os.environ.get("RW_PAINT_PROBE_LIB",
                                 os.path.join(BUILD_DIR, "libe2e_paint_probe.so"))


def window_tree(display):
    """`xwininfo -root -tree` of the display. A window destroyed while xwininfo walks the tree
    makes it fail with BadWindow part-way through: walk again rather than read a partial tree."""
    for _ in range(20):
        run = subprocess.run(["xwininfo", "-root", "-tree"], env=display.env, capture_output=True,
                             text=True)
        if run.returncode == 0:
            return run.stdout
        time.sleep(0.05)
    raise AssertionError(f"xwininfo keeps failing: {run.stderr.strip()}")


def window_frame(display, window_id):
    """(x, y, width, height) of a window on the screen as X sees it, without the window
    manager's frame."""
    out = subprocess.run(["xwininfo", "-id", window_id], env=display.env, capture_output=True,
                         text=True).stdout
    values = dict(line.strip().split(":", 1) for line in out.splitlines() if ":" in line)
    return tuple(int(values[key]) for key in
                 ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))


def find_windows(display, title="Reel Wright"):
    """The X ids of the program's windows (or dialogs) with that title on the display."""
    return [line.split()[0] for line in window_tree(display).splitlines()
            if f'"{title}": ("Reelwright" "Reelwright")' in line]


def find_window(display, title="Reel Wright"):
    """The X id of the program's window (or dialog) with that title, or None."""
    windows = find_windows(display, title)
    return windows[0] if windows else None


def request_close(display, window_id):
    """Asks the window manager to close the window, as a taskbar does."""
    subprocess.run([X_HELPER, "close", window_id], env=display.env, check=True)


def drag_pointer(display, start, end):
    """Presses the primary button at the screen point `start`, moves to `end` and releases."""
    subprocess.run([X_HELPER, "drag", *map(str, start), *map(str, end)], env=display.env,
                   check=True, timeout=60)


def cursor_at(display, point):
    """Moves the pointer to the screen point and gives the name of the pointer shape there."""
    return subprocess.run([X_HELPER, "cursor", *map(str, point)], env=display.env, check=True,
                          capture_output=True, text=True, timeout=60).stdout.strip()


def drop_files(display, x, y, paths):
    """Drags `paths` from a helper window and drops them at the screen point (x, y)."""
    subprocess.run([X_HELPER, "drop", str(x), str(y), *paths], env=display.env, check=True,
                   timeout=60)


def start_program(display, data_home, extra_env=None):
    """Starts the program directly (no WebDriver); stderr is captured."""
    env = dict(display.env, XDG_DATA_HOME=data_home, **(extra_env or {}))
    return subprocess.Popen([EXECUTABLE], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)


def make_clip(path, seconds=3):
    """A small H.264 MP4 made with FFmpeg's test source."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                    f"testsrc=size=160x120:rate=25:duration={seconds}", "-pix_fmt", "yuv420p",
                    "-c:v", "libx264", "-movflags", "+faststart", path], check=True)
    return path


class DisplayTestCase(unittest.TestCase):
    """Tests that share one display, opened once for the class."""

    @classmethod
    def setUpClass(cls):
        cls.display = Display().__enter__()
        cls.addClassCleanup(cls.display.__exit__, None, None, None)


class AppTestCase(DisplayTestCase):
    """Tests that share one start of the program, on a display of their own."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.app = App(cls.display).__enter__()
        cls.addClassCleanup(cls.app.__exit__, None, None, None)
