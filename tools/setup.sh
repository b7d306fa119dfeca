#!/usr/bin/env bash
# Installs what building, running and testing need. Idempotent; quick when all is present.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

packages=(
  build-essential cmake ninja-build pkg-config git python3
  nlohmann-json3-dev libspdlog-dev libfmt-dev libcurl4-openssl-dev
  zlib1g-dev liblzma-dev libbz2-dev libzstd-dev libbrotli-dev libsodium-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-libav
  ffmpeg fonts-noto-cjk fonts-liberation
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth openbox webkit2gtk-driver imagemagick
  p7zip-full unzip libarchive-tools curl minisign clang
  clang-19 libclang-rt-19-dev  # the fuzz targets: clang 14 cannot use std::expected
)
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)

installed=$(dpkg-query -W -f='${db:Status-Status} ${Package}\n' 2>/dev/null | awk '$1 == "installed" { print $2 }')
missing=()
for name in "${packages[@]}"; do
  grep -qx -- "$name" <<<"$installed" || missing+=("$name")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "setup: installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ -f "$root/ui/package.json" ]; then
  cd "$root/ui"
  if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
    npm ci --no-audit --no-fund
  fi
fi
