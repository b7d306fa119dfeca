"""The FFmpeg package archive, made from this machine's FFmpeg programs."""

import os
import re
import subprocess
import tempfile
import zipfile

PROGRAMS = ("ffmpeg", "ffprobe", "ffplay")


def installed_ffmpeg_version(ffmpeg="/usr/bin/ffmpeg"):
    """The version word of `ffmpeg -version`, e.g. "5.1.6-0+deb12u1"."""
    first_line = subprocess.run(
        [ffmpeg, "-version"], check=True, capture_output=True, text=True
    ).stdout.splitlines()[0]
    match = re.match(r"ffmpeg version (\S+)", first_line)
    if not match:
        raise RuntimeError(f"cannot read the version from: {first_line}")
    return match.group(1)


def archive_name(version):
    return f"ffmpeg-{version}-linux-x86_64.zip"


def build_package(cache_dir, version, programs_dir="/usr/bin"):
    """Returns the archive's path, building it once per version.

    The archive is written beside its final name and renamed, so that a
    second stand-in starting at the same time never serves half a file.
    """
    path = os.path.join(cache_dir, archive_name(version))
    if os.path.isfile(path):
        return path
    os.makedirs(cache_dir, exist_ok=True)
    for name in PROGRAMS:
        if not os.path.isfile(os.path.join(programs_dir, name)):
            raise FileNotFoundError(f"{name} not found in {programs_dir}")
    fd, partial = tempfile.mkstemp(dir=cache_dir, suffix=".partial")
    try:
        with os.fdopen(fd, "wb") as out, zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
            for folder in ("ffmpeg/", "ffmpeg/bin/"):
                entry = zipfile.ZipInfo(folder)
                entry.external_attr = (0o40755 << 16) | 0x10
                archive.writestr(entry, b"")
            for name in PROGRAMS:
                with open(os.path.join(programs_dir, name), "rb") as program:
                    entry = zipfile.ZipInfo(f"ffmpeg/bin/{name}")
                    entry.external_attr = 0o100755 << 16
                    entry.compress_type = zipfile.ZIP_DEFLATED
                    archive.writestr(entry, program.read())
        os.chmod(partial, 0o644)
        os.replace(partial, path)
    except BaseException:
        os.unlink(partial)
        raise
    return path
