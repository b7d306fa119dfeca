"""The updater against a stand-in manifest, with packages signed by keys made here."""

import base64
import os
import shutil
import subprocess
import tempfile
import unittest

import harness

BUILD_KEY = os.path.join(harness.BUILD_DIR, "updater-key", "minisign.key")


def sign(package, secret_key, legacy=False):
    signature = package + ".minisig"
    command = ["minisign", "-S", "-s", secret_key, "-m", package, "-x", signature,
               "-t", "reelwright update"]
    if legacy:
        command.append("-l")
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(signature, "rb") as text:
        return base64.b64encode(text.read()).decode()


class UpdaterTest(harness.DisplayTestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="rw-update-")
        # A copy of the program, since a good update replaces it.
        self.executable = os.path.join(self.dir, "reelwright")
        shutil.copy2(harness.EXECUTABLE, self.executable)
        with open(self.executable, "rb") as program:
            self.original = program.read()
        self.marker = os.path.join(self.dir, "relaunched")
        self.package = os.path.join(self.dir, "package")
        with open(self.package, "w") as script:
            script.write(f'#!/bin/sh\necho "$@" > "{self.marker}"\n')
        self.vendor = harness.VendorStub()
        self.vendor.packages["reelwright-2.0.0"] = self.package

    def tearDown(self):
        self.vendor.close()
        shutil.rmtree(self.dir, ignore_errors=True)

    def offer(self, signature):
        self.vendor.manifest = {
            "version": "2.0.0", "notes": "New things", "pub_date": "2026-12-16T08:00:00Z",
            "platforms": {"linux-x86_64": {"url": self.vendor.url + "/packages/reelwright-2.0.0",
                                           "signature": signature}},
        }

    def start(self):
        return harness.App(self.display, executable=self.executable, vendor=self.vendor)

    def test_good_signature_installs_and_relaunches(self):
        self.offer(sign(self.package, BUILD_KEY))
        with self.start() as app:
            self.assertEqual(app.invoke("shell:updater_check"), {"ok": True, "value": {
                "version": "2.0.0", "date": "2026-12-16T08:00:00Z", "body": "New things"}})
            self.assertEqual(app.invoke("shell:updater_install"), {"ok": True, "value": None})
            with open(self.executable, "rb") as program:
                self.assertEqual(program.read(), open(self.package, "rb").read())
            self.assertTrue(os.access(self.executable, os.X_OK))
            self.assertEqual(os.listdir(self.dir).count("reelwright"), 1)
            app.execute("setTimeout(() => window.__rwIpc.invoke('shell:updater_relaunch'), 100)")
            harness.wait_until(lambda: os.path.exists(self.marker), what="the relaunch")
        with open(self.marker) as marker:
            self.assertIn("--automation", marker.read())

    def test_bad_packages_are_refused_and_nothing_is_replaced(self):
        other = os.path.join(self.dir, "other")
        subprocess.run(["minisign", "-G", "-W", "-p", other + ".pub", "-s", other + ".key"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        good = sign(self.package, BUILD_KEY)
        cases = [
            ("another key", sign(self.package, other + ".key"),
             "the package was signed with another key"),
            ("legacy", sign(self.package, BUILD_KEY, legacy=True),
             "legacy signatures are not accepted"),
            ("tampered", good, "the package signature does not verify"),
        ]
        with self.start() as app:
            for name, signature, error in cases:
                with self.subTest(name):
                    self.offer(signature)
                    if name == "tampered":
                        with open(self.package, "a") as script:
                            script.write("echo tampered\n")
                    self.assertTrue(app.invoke("shell:updater_check")["ok"])
                    self.assertEqual(app.invoke("shell:updater_install"),
                                     {"ok": False, "error": error})
                    with open(self.executable, "rb") as program:
                        self.assertEqual(program.read(), self.original)
                    self.assertFalse([n for n in os.listdir(self.dir) if ".update-" in n])
        self.assertFalse(os.path.exists(self.marker))

    def test_up_to_date_answers_null(self):
        with self.start() as app:
            self.assertEqual(app.invoke("shell:updater_check"), {"ok": True, "value": None})
            self.assertEqual(app.invoke("shell:updater_install"),
                             {"ok": False, "error": "no update to install: check for one first"})

    def test_base_url_with_a_trailing_slash_gives_the_same_addresses(self):
        base = self.vendor.url
        self.vendor.url = base + "/"
        with self.start() as app:
            self.assertEqual(app.invoke("shell:vendor_base_url"), {"ok": True, "value": base})
            self.assertEqual(app.invoke("shell:updater_check"), {"ok": True, "value": None})
        self.assertIn("/front-api/check_update?app=reelwright", self.vendor.requests)
        self.assertEqual([path for path in self.vendor.requests if path.startswith("//")], [])


if __name__ == "__main__":
    unittest.main()
