"""HTTP handler of the stand-in: library index, update manifest, packages."""

import base64
import dataclasses
import json
import os
import threading
import time
from http import HTTPStatus
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

APP_NAME = "reelwright"
UPDATE_PLATFORM = "linux-x86_64"
CHUNK_SIZE = 16 * 1024


@dataclasses.dataclass
class UpdateOffer:
    version: str
    notes: str
    pub_date: str
    package_path: str
    signature_path: str

    def signature(self):
        # The manifest carries the minisign signature file as one base64 text.
        with open(self.signature_path, "rb") as sig:
            return base64.b64encode(sig.read()).decode("ascii")


@dataclasses.dataclass
class Settings:
    ffmpeg_version: str
    ffmpeg_package: str
    libs_code_as_text: bool = False
    update_offer: UpdateOffer | None = None
    package_rate: int | None = None  # bytes per second; None sends at full speed


class VendorStandin(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, port, settings):
        super().__init__(("127.0.0.1", port), RequestHandler)
        self.settings = settings
        self.requests_seen = []
        self.requests_lock = threading.Lock()

    @property
    def base_url(self):
        return f"http://127.0.0.1:{self.server_address[1]}"

    def packages(self):
        """File name under /packages/ -> file served."""
        served = {os.path.basename(self.settings.ffmpeg_package): self.settings.ffmpeg_package}
        offer = self.settings.update_offer
        if offer:
            served[os.path.basename(offer.package_path)] = offer.package_path
        return served


class RequestHandler(BaseHTTPRequestHandler):
    server: VendorStandin
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        url = urlsplit(self.path)
        with self.server.requests_lock:
            self.server.requests_seen.append(
                {"path": url.path, "query": url.query, "headers": dict(self.headers.items())}
            )
        if url.path == "/front-api/check_libs":
            self.send_json(self.library_index())
        elif url.path == "/front-api/check_update":
            self.check_update(parse_qs(url.query).get("app", [""])[0])
        elif url.path.startswith("/packages/"):
            self.send_package(url.path.removeprefix("/packages/"))
        elif url.path == "/standin/requests":
            with self.server.requests_lock:
                self.send_json(self.server.requests_seen)
        else:
            self.send_error(HTTPStatus.NOT_FOUND)

    def library_index(self):
        settings = self.server.settings
        name = os.path.basename(settings.ffmpeg_package)
        return {
            "code": "20000" if settings.libs_code_as_text else 20000,
            "msg": "success",
            "data": {
                "libs": [
                    {
                        "name": "ffmpeg",
                        "version": settings.ffmpeg_version,
                        "downloadUrl": f"{self.server.base_url}/packages/{name}",
                    }
                ]
            },
        }

    def check_update(self, app):
        if app != APP_NAME:
            self.send_error(HTTPStatus.BAD_REQUEST, f"unknown app {app!r}")
            return
        offer = self.server.settings.update_offer
        if offer is None:
            # No content: the application is up to date.
            self.send_response(HTTPStatus.NO_CONTENT)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        name = os.path.basename(offer.package_path)
        self.send_json(
            {
                "version": offer.version,
                "notes": offer.notes,
                "pub_date": offer.pub_date,
                "platforms": {
                    UPDATE_PLATFORM: {
                        "url": f"{self.server.base_url}/packages/{name}",
                        "signature": offer.signature(),
                    }
                },
            }
        )

    def send_json(self, value):
        body = json.dumps(value, ensure_ascii=False).encode("utf-8")
        self.send_response(HTTPStatus.OK)
        self.send_header("Content-Type", "application/json; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def send_package(self, name):
        path = self.server.packages().get(name)
        if path is None:
            self.send_error(HTTPStatus.NOT_FOUND)
            return
        rate = self.server.settings.package_rate
        with open(path, "rb") as package:
            self.send_response(HTTPStatus.OK)
            self.send_header("Content-Type", "application/zip")
            self.send_header("Content-Length", str(os.fstat(package.fileno()).st_size))
            self.end_headers()
            while chunk := package.read(CHUNK_SIZE):
                self.wfile.write(chunk)
                if rate:
                    time.sleep(len(chunk) / rate)

    def log_message(self, format, *args):
        pass
