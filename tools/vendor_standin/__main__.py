"""Local stand-in for the vendor's library index, update manifest and packages.

The vendor's services are not part of Reel Wright; this stand-in answers in
their place on 127.0.0.1 so that the program can be run and tested here.

    python3 tools/vendor_standin [--port 47801] [--cache-dir DIR] ...

Prints "listening on http://127.0.0.1:PORT" once it accepts requests.
"""

import argparse
import datetime
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from ffmpeg_package import build_package, installed_ffmpeg_version  # noqa: E402
from service import Settings, UpdateOffer, VendorStandin  # noqa: E402

DEFAULT_PORT = 47801
DEFAULT_CACHE = os.path.join(
    os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"), "reelwright-vendor-standin"
)


def parse_args(argv):
    parser = argparse.ArgumentParser(prog="vendor_standin", description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=DEFAULT_PORT, help="0 picks a free port")
    parser.add_argument("--cache-dir", default=DEFAULT_CACHE, help="where the FFmpeg package is built")
    parser.add_argument("--ffmpeg-version", help="version offered by the library index (default: the installed FFmpeg's)")
    parser.add_argument("--libs-code-as-text", action="store_true", help='answer the library index with code "20000" as a text')
    parser.add_argument("--package-rate", type=int, help="send packages at this many bytes per second")
    offer = parser.add_argument_group("update offer (the manifest says up to date without --offer-version)")
    offer.add_argument("--offer-version")
    offer.add_argument("--offer-notes", default="")
    offer.add_argument("--offer-date", default=None, help="RFC 3339 date (default: now)")
    offer.add_argument("--offer-package", help="the update package served")
    offer.add_argument("--offer-signature", help="its minisign signature file")
    args = parser.parse_args(argv)
    if args.offer_version and not (args.offer_package and args.offer_signature):
        parser.error("--offer-version needs --offer-package and --offer-signature")
    return args


def settings_from(args):
    version = args.ffmpeg_version or installed_ffmpeg_version()
    offer = None
    if args.offer_version:
        offer = UpdateOffer(
            version=args.offer_version,
            notes=args.offer_notes,
            pub_date=args.offer_date
            or datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ"),
            package_path=os.path.abspath(args.offer_package),
            signature_path=os.path.abspath(args.offer_signature),
        )
    return Settings(
        ffmpeg_version=version,
        ffmpeg_package=build_package(args.cache_dir, version),
        libs_code_as_text=args.libs_code_as_text,
        update_offer=offer,
        package_rate=args.package_rate,
    )


def main(argv):
    args = parse_args(argv)
    server = VendorStandin(args.port, settings_from(args))
    print(f"listening on {server.base_url}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main(sys.argv[1:])
