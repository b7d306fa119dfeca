#!/usr/bin/env bash
# Sets up, builds the program and its page (no tests) and runs Reel Wright, with the local stand-in
# for the vendor's services beside it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/tools/setup.sh"
"$root/tools/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DRW_TESTS=OFF

standin_log="$root/build/vendor-standin.log"
python3 "$root/tools/vendor_standin" --cache-dir "$root/build/vendor-standin" >"$standin_log" 2>&1 &
standin=$!
trap 'kill "$standin" 2>/dev/null || true' EXIT
until grep -q "^listening on" "$standin_log"; do
  if ! kill -0 "$standin" 2>/dev/null; then
    echo "run: the vendor stand-in did not start (see $standin_log); FFmpeg cannot be installed" >&2
    break
  fi
  sleep 0.1
done

"$root/build/release/reelwright"
