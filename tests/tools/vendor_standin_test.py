import base64
import json
import os
import subprocess
import sys
import tempfile
import threading
import unittest
import urllib.error
import urllib.request
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
STANDIN = os.path.join(ROOT, "tools", "vendor_standin")
sys.path.insert(0, STANDIN)

from ffmpeg_package import PROGRAMS, build_package  # noqa: E402
from service import Settings, UpdateOffer, VendorStandin  # noqa: E402


def fetch(url, headers=None):
    request = urllib.request.Request(url, headers=headers or {})
    try:
        with urllib.request.urlopen(request, timeout=10) as reply:
            return reply.status, reply.read()
    except urllib.error.HTTPError as error:
        return error.code, error.read()


class PackageTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.programs = os.path.join(self.dir.name, "bin")
        os.mkdir(self.programs)
        for name in PROGRAMS:
            with open(os.path.join(self.programs, name), "wb") as program:
                program.write(f"#!/bin/sh\necho {name}\n".encode())

    def tearDown(self):
        self.dir.cleanup()

    def test_archive_holds_the_programs_executable_under_ffmpeg_bin(self):
        path = build_package(os.path.join(self.dir.name, "cache"), "5.1", self.programs)
        self.assertEqual(os.path.basename(path), "ffmpeg-5.1-linux-x86_64.zip")
        with zipfile.ZipFile(path) as archive:
            self.assertIsNone(archive.testzip())
            for name in PROGRAMS:
                entry = archive.getinfo(f"ffmpeg/bin/{name}")
                self.assertEqual(entry.external_attr >> 16, 0o100755)
                self.assertEqual(archive.read(entry), f"#!/bin/sh\necho {name}\n".encode())

    def test_archive_is_built_once_per_version(self):
        cache = os.path.join(self.dir.name, "cache")
        first = build_package(cache, "5.1", self.programs)
        os.utime(first, (1, 1))
        self.assertEqual(build_package(cache, "5.1", self.programs), first)
        self.assertEqual(os.stat(first).st_mtime, 1)
        self.assertNotEqual(build_package(cache, "5.2", self.programs), first)
        self.assertEqual(sorted(os.listdir(cache)), ["ffmpeg-5.1-linux-x86_64.zip", "ffmpeg-5.2-linux-x86_64.zip"])

    def test_missing_program_fails_and_leaves_no_archive(self):
        os.unlink(os.path.join(self.programs, "ffplay"))
        cache = os.path.join(self.dir.name, "cache")
        with self.assertRaises(FileNotFoundError):
            build_package(cache, "5.1", self.programs)
        self.assertEqual(os.listdir(cache), [])


class ServiceTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.ffmpeg_zip = self.write("ffmpeg-7.0-linux-x86_64.zip", b"PK-ffmpeg")
        self.update_pkg = self.write("reelwright_1.4.0_amd64.tar.gz", b"update-bytes")
        self.signature = self.write("reelwright_1.4.0_amd64.tar.gz.minisig", b"untrusted comment: x\nRWS...\n")

    def tearDown(self):
        self.dir.cleanup()

    def write(self, name, data):
        path = os.path.join(self.dir.name, name)
        with open(path, "wb") as out:
            out.write(data)
        return path

    def start(self, **overrides):
        settings = Settings(ffmpeg_version="7.0", ffmpeg_package=self.ffmpeg_zip, **overrides)
        server = VendorStandin(0, settings)
        threading.Thread(target=server.serve_forever, args=(0.05,), daemon=True).start()
        self.addCleanup(server.server_close)
        self.addCleanup(server.shutdown)
        return server

    def get_json(self, url, headers=None):
        status, body = fetch(url, headers)
        self.assertEqual(status, 200)
        return json.loads(body)

    def test_library_index_offers_ffmpeg_served_by_itself(self):
        for code_as_text, code in [(False, 20000), (True, "20000")]:
            with self.subTest(code_as_text=code_as_text):
                server = self.start(libs_code_as_text=code_as_text)
                reply = self.get_json(f"{server.base_url}/front-api/check_libs?time=1")
                self.assertEqual(reply["code"], code)
                (entry,) = reply["data"]["libs"]
                self.assertEqual(entry["name"], "ffmpeg")
                self.assertEqual(entry["version"], "7.0")
                self.assertEqual(entry["downloadUrl"], f"{server.base_url}/packages/ffmpeg-7.0-linux-x86_64.zip")
                self.assertEqual(fetch(entry["downloadUrl"] + "?t=123"), (200, b"PK-ffmpeg"))

    def test_update_manifest(self):
        offer = UpdateOffer("1.4.0", "Faster zoom", "2026-12-01T10:00:00Z", self.update_pkg, self.signature)
        cases = [
            ("up to date", {}, "app=reelwright", 204),
            ("offered", {"update_offer": offer}, "app=reelwright", 200),
            ("other app", {"update_offer": offer}, "app=other", 400),
        ]
        for label, overrides, query, status in cases:
            with self.subTest(label):
                server = self.start(**overrides)
                got, body = fetch(f"{server.base_url}/front-api/check_update?{query}")
                self.assertEqual(got, status)
                if status != 200:
                    continue
                manifest = json.loads(body)
                self.assertEqual(
                    (manifest["version"], manifest["notes"], manifest["pub_date"]),
                    ("1.4.0", "Faster zoom", "2026-12-01T10:00:00Z"),
                )
                platform = manifest["platforms"]["linux-x86_64"]
                self.assertEqual(base64.b64decode(platform["signature"]), b"untrusted comment: x\nRWS...\n")
                self.assertEqual(fetch(platform["url"]), (200, b"update-bytes"))

    def test_unknown_paths_and_packages_are_not_found(self):
        server = self.start()
        for path in ["/packages/other.zip", "/packages/../service.py", "/front-api/nothing"]:
            with self.subTest(path):
                self.assertEqual(fetch(server.base_url + path)[0], 404)

    def test_requests_are_recorded_with_their_headers(self):
        server = self.start()
        fetch(f"{server.base_url}/front-api/check_libs?time=5", {"User-Agent": "linux", "X-App-Id": "Reelwright"})
        (seen,) = self.get_json(f"{server.base_url}/standin/requests")[:1]
        self.assertEqual((seen["path"], seen["query"]), ("/front-api/check_libs", "time=5"))
        self.assertEqual((seen["headers"]["User-Agent"], seen["headers"]["X-App-Id"]), ("linux", "Reelwright"))


class CommandLineTest(unittest.TestCase):
    def test_starts_on_a_free_port_with_a_package_of_the_installed_ffmpeg(self):
        with tempfile.TemporaryDirectory() as cache:
            process = subprocess.Popen(
                [sys.executable, STANDIN, "--port", "0", "--cache-dir", cache],
                stdout=subprocess.PIPE,
                text=True,
            )
            try:
                line = process.stdout.readline()
                self.assertRegex(line, r"^listening on http://127\.0\.0\.1:\d+$")
                base = line.split()[-1]
                status, body = fetch(f"{base}/front-api/check_libs?time=1")
                entry = json.loads(body)["data"]["libs"][0]
                status, package = fetch(entry["downloadUrl"])
                self.assertEqual(status, 200)
                with open(os.path.join(cache, entry["downloadUrl"].rsplit("/", 1)[1]), "rb") as built:
                    self.assertEqual(package, built.read())
                version = subprocess.run(["/usr/bin/ffmpeg", "-version"], capture_output=True, text=True).stdout
                self.assertIn(f"ffmpeg version {entry['version']} ", version)
            finally:
                process.terminate()
                process.wait()
                process.stdout.close()

    def test_offer_needs_its_package_and_signature(self):
        result = subprocess.run(
            [sys.executable, STANDIN, "--port", "0", "--offer-version", "9.9.9"], capture_output=True, text=True
        )
        self.assertEqual(result.returncode, 2)
        self.assertIn("--offer-version needs --offer-package and --offer-signature", result.stderr)


if __name__ == "__main__":
    unittest.main()
