#!/usr/bin/env bash
# Builds the fuzz targets with clang 19 in build/fuzz and runs them side by side, one process
# each, for SECONDS (default 60): tools/fuzz.sh [SECONDS]
# Each run starts from a scratch copy of its seeds (tests/fuzz/corpus/request_reader and the
# archives of tests/fixtures/zip), so the repository's files stay as committed. The runs, their
# grown corpora, logs and any findings are kept under build/fuzz/runs/<target>/.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
build=$root/build/fuzz

CC=clang-19 CXX=clang++-19 cmake -S "$root" -B "$build" -G Ninja -DRW_FUZZ=ON >/dev/null
cmake --build "$build" --target fuzz_request_reader fuzz_zip_reader \
  --parallel "${RW_JOBS:-$(nproc)}"

copy_seeds() {
  case $1 in
    request_reader) cp "$root"/tests/fuzz/corpus/request_reader/* "$2" ;;
    zip_reader) cp "$root"/tests/fixtures/zip/*.zip "$2" ;;
  esac
}

declare -A runs
for target in request_reader zip_reader; do
  scratch=$build/runs/$target
  rm -rf "$scratch"
  mkdir -p "$scratch/corpus"
  copy_seeds "$target" "$scratch/corpus"
  "$build/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$scratch/" "$scratch/corpus" >"$scratch/log" 2>&1 &
  runs[$target]=$!
done

failed=0
for target in request_reader zip_reader; do
  scratch=$build/runs/$target
  status=0
  wait "${runs[$target]}" || status=$?
  echo "== $target (exit $status): $(grep -E '^#[0-9]+' "$scratch/log" | tail -n 1)"
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$scratch/log" || true
  findings=$(find "$scratch" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
    -o -name 'oom-*' \) -printf '%f ')
  if [ "$status" -ne 0 ] || [ -n "$findings" ]; then
    failed=1
    echo "findings: ${findings:-none saved}; see $scratch/log"
  fi
done
exit $failed
