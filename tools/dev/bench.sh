#!/usr/bin/env bash
# Builds the release tree and runs every benchmark (not part of CI), then
# prints one table: each benchmark's time, its peer's and the ratio, and the
# figures the README states goals for beside their goals.
set -euo pipefail
source "$(dirname "$0")/env.sh"
build_release
results="$ROOT/$BUILD/bench-results"
rm -rf "$results" && mkdir -p "$results"
for b in "$BUILD"/bench/bench_*; do
  [ -x "$b" ] || continue
  (cd "$BUILD" && "$b" --benchmark_out="$results/$(basename "$b").json" --benchmark_out_format=json "$@") || echo "$(basename "$b") failed"
done
python3 "$ROOT/tools/dev/bench_table.py" "$results"
