#!/usr/bin/env bash
# Sets up, builds and runs every test suite; ends with CTest's summary. With --build, only sets up
# and builds.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
case "${1:-}" in
  --build | "") ;;
  *)
    echo "usage: ./test.sh [--build]" >&2
    exit 2
    ;;
esac
"$root/tools/setup.sh" --tests
"$root/tools/build.sh" "$root/build/test" -DRW_AUTOMATION=ON -DRW_TESTS=ON
[ "${1:-}" != --build ] || exit 0
cd "$root/build/test"
ctest --output-on-failure --parallel "${RW_JOBS:-$(nproc)}" --timeout 600
