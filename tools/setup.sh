#!/usr/bin/env bash
# Installs what building and running need: tools/setup.sh. With --tests, also what the test
# suites, benchmarks and fuzz targets need. With --compile-check, only what compiling the test
# build's C++ needs, with a placeholder page (-DRW_PAGE=OFF): what tools/debian13.sh checks.
# Idempotent; quick when all is present.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

mode=run
case "${1:-}" in
  --tests) mode=tests ;;
  --compile-check) mode=compile-check ;;
  "") ;;
  *)
    echo "usage: tools/setup.sh [--tests | --compile-check]" >&2
    exit 2
    ;;
esac

compile_packages=(
  build-essential cmake ninja-build pkg-config git python3
  nlohmann-json3-dev libspdlog-dev libfmt-dev libcurl4-openssl-dev
  zlib1g-dev liblzma-dev libbz2-dev libzstd-dev libbrotli-dev libsodium-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev
  imagemagick minisign  # the window icon and the updater key pair of the build
)
run_packages=(
  gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-libav
  ffmpeg fonts-noto-cjk fonts-liberation
)
test_compile_packages=(libgtest-dev libgmock-dev)
test_packages=(
  libbenchmark-dev
  xvfb xauth openbox webkit2gtk-driver
  x11-utils  # xprop and xwininfo, which the end-to-end tests read the window manager's state with
  p7zip-full unzip libarchive-tools curl clang
  zstd  # with 7z, what tests/fixtures/zip/make_fixtures.py writes the archive fixtures with
  locales  # glibc's locale sources, from which tests build the Turkish locales they run in
  clang-19 libclang-rt-19-dev  # the fuzz targets: clang 14 cannot use std::expected
)
case $mode in
  run) packages=("${compile_packages[@]}" "${run_packages[@]}") ;;
  tests) packages=("${compile_packages[@]}" "${run_packages[@]}" "${test_compile_packages[@]}"
    "${test_packages[@]}") ;;
  compile-check) packages=("${compile_packages[@]}" "${test_compile_packages[@]}") ;;
esac
[ "$mode" = compile-check ] || command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)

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

[ "$mode" != compile-check ] || exit 0

# The page's tools (Vite 8 and its bundler, ESLint 10) run on Node.js 20.19 or newer within 20,
# 22.13 or newer within 22, and 24 or newer; Debian 12's own Node.js is 18.
node_needed="^20.19.0 || ^22.13.0 || >=24"
node_found=$(node --version 2>/dev/null || true)
node_found=${node_found#v}
IFS=. read -r node_major node_minor _ <<<"${node_found:-0.0.0}"
if ! { [ "$node_major" -eq 20 ] && [ "$node_minor" -ge 19 ]; } &&
  ! { [ "$node_major" -eq 22 ] && [ "$node_minor" -ge 13 ]; } &&
  ! [ "$node_major" -ge 24 ]; then
  echo "setup: the page's tools need Node.js $node_needed, but found ${node_found:-no Node.js};" \
    "install a newer Node.js (for example from nodejs.org) and run again" >&2
  exit 1
fi

if [ -f "$root/ui/package.json" ]; then
  cd "$root/ui"
  if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
    npm ci --no-audit --no-fund
  fi
fi
