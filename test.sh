#!/usr/bin/env bash
# Sets up, builds and runs every test suite; ends with CTest's summary.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/tools/setup.sh" --tests
"$root/tools/build.sh" "$root/build/test" -DRW_AUTOMATION=ON -DRW_TESTS=ON
cd "$root/build/test"
ctest --output-on-failure --parallel "${RW_JOBS:-$(nproc)}" --timeout 600
