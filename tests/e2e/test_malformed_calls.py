"""Calls with argument values of the wrong kind, sent from the real page: every one is answered
exactly once, with an error where the arguments are unusable, and the program goes on answering."""

import json
import unittest

import harness

URL = "http://127.0.0.1:9/front-api/check_libs"

# Each name with argument objects whose fields have the wrong types. An empty list: the name
# takes no arguments, so an object of unused keys is a good call.
WRONG_FIELDS = {
    "shell:fs_read_dir": [{"path": 5}],
    "shell:fs_copy_file": [{"from": 1, "to": 2}, {"from": "a", "to": None}],
    "shell:fs_remove": [{"path": [1]}],
    "shell:fs_exists": [{"path": True}],
    "shell:path_app_data_dir": [],
    "shell:path_join": [{"parts": "a/b"}, {"parts": ["a", 5]}],
    "shell:path_basename": [{"path": {}}],
    "shell:dialog_open": [{"multiple": "yes"}, {"directory": 1}, {"filters": 5},
                          {"filters": [5]}, {"filters": [{"name": 5}]},
                          {"filters": [{"extensions": "mp4"}]}, {"defaultPath": 7},
                          {"title": False}],
    "shell:dialog_ask": [{"message": 5}, {"message": "m", "title": 5},
                         {"message": "m", "kind": []}],
    "shell:dialog_message": [{"message": None}, {"message": "m", "title": {}},
                             {"message": "m", "kind": 1}],
    "shell:event_emit": [{"event": 5, "payload": 1}],
    "shell:window_minimize": [{"label": 5}],
    "shell:window_toggle_maximize": [{"label": []}],
    "shell:window_close": [{"label": True}],
    "shell:window_list": [],
    "shell:window_start_dragging": [{"label": 1.5}],
    "shell:window_intercept_close": [{"label": {}}],
    "shell:app_version": [],
    "shell:os_type": [],
    "shell:os_arch": [],
    "shell:http_fetch": [{"url": 5}, {"url": URL, "method": 5}, {"url": URL, "headers": 5},
                         {"url": URL, "headers": {"Accept": 5}},
                         {"url": URL, "timeoutMs": "soon"}, {"url": URL, "timeoutMs": -1}],
    "shell:vendor_base_url": [],
    "shell:updater_check": [],
    "shell:updater_install": [],
    "shell:updater_relaunch": [],
    "open_dir": [{"path": 5}],
    "unzip_file": [{"zipPath": 1, "destDir": 2}],
    "probe_video": [{"filePath": 5, "fileName": "a.mp4"}],
    "kill_process": [{"name": []}],
    "download_file": [{"url": 5, "path": 6}],
    "execute_ffmpeg": [{"requestData": 5}],
    "read_directory": [{"path": None}],
    "grant_permission": [{"path": True}],
    "check_file_exists": [{"path": {}}],
    "prepare_ffmpeg_args": [{"requestData": "text"}],
}

# Services whose success would close, relaunch, move or block the window: only the calls that
# must fail before doing anything are sent to them.
SIDE_EFFECTS = {"shell:dialog_open", "shell:window_minimize", "shell:window_toggle_maximize",
                "shell:window_close", "shell:window_start_dragging",
                "shell:window_intercept_close", "shell:updater_relaunch"}

NOT_OBJECTS = [([1, 2], "sequence"), (5, "integer `5`"), ("text", 'string "text"'),
               (True, "boolean `true`")]

FIRST_ID = 1_000_000  # far above the ids of the page's own calls

POST = """
window.__rwAnswerLog = [];
for (const [id, cmd, args] of arguments[0]) {
  window.webkit.messageHandlers.rwIpc.postMessage(JSON.stringify({id, cmd, args}));
}
"""


def cases():
    """(name, args, expected): the error text, True for some error, None for any one answer."""
    for name, wrong in WRONG_FIELDS.items():
        service = name.startswith("shell:")
        for value, found in NOT_OBJECTS:
            expected = (f"invalid args for command `{name}`: invalid type: {found}, expected a map"
                        if service else True)
            yield name, value, expected
        if not service:
            yield name, None, True
        elif name not in SIDE_EFFECTS:
            yield name, None, None
        for args in wrong:
            yield name, args, True
        if not wrong and name not in SIDE_EFFECTS:
            yield name, {"unused": [1]}, None


class MalformedCallsTest(harness.AppTestCase):
    def test_every_call_is_answered_once_and_the_program_goes_on(self):
        table = [(FIRST_ID + i, name, args, expected)
                 for i, (name, args, expected) in enumerate(cases())]
        self.app.execute(POST, [[id, name, args] for id, name, args, _ in table])

        def answers():
            log = self.app.execute("return window.__rwAnswerLog")
            return log if {entry["id"] for entry in log} >= {row[0] for row in table} else None

        harness.wait_until(answers, what="an answer to every call")
        # Answers are delivered in order on the main thread: a second answer produced along with
        # the first one is in the log before the answer to this later call.
        self.assertEqual(self.app.invoke("shell:app_version"), {"ok": True, "value": "1.3.8"})
        log = self.app.execute("return window.__rwAnswerLog")
        for id, name, args, expected in table:
            with self.subTest(name=name, args=json.dumps(args)):
                answered = [entry for entry in log if entry["id"] == id]
                self.assertEqual(len(answered), 1, answered)
                if isinstance(expected, str):
                    self.assertEqual(answered[0], {"id": id, "ok": False, "value": expected})
                elif expected:
                    self.assertFalse(answered[0]["ok"], answered[0])
                    self.assertIsInstance(answered[0]["value"], str)
        self.assertTrue(harness.find_windows(self.display))


if __name__ == "__main__":
    unittest.main()
