#!/usr/bin/env bash
# Builds the release tree and runs every benchmark (not part of CI), then
# prints one table: each benchmark's time, its peer's and the ratio, and the
# figures the README states goals for beside their goals. The game state's
# half hour (BM_DefaultLandHalfHourMemory) plays 18,000 turns headless at the
# machine's pace and prints its memory curve, a sample a minute of play, to the
# error stream; VELDMARK_PLAY_SECONDS=1800 makes the start-up benchmark's play
# a half-hour run of the drawn game at the real clock.
set -euo pipefail
source "$(dirname "$0")/env.sh"
build_release
results="$ROOT/$BUILD/bench-results"
# The balance tables' benchmark reads its text sources from the source tree.
export VELDMARK_SOURCE_DIR="$ROOT"
rm -rf "$results" && mkdir -p "$results"
for b in "$ROOT/$BUILD"/bench/bench_*; do
  [ -x "$b" ] || continue
  (cd "$BUILD" && "$b" --benchmark_out="$results/$(basename "$b").json" --benchmark_out_format=json "$@") || echo "$(basename "$b") failed"
done
# The start once more from a cold page cache (the world's files dropped).
if [ -x "$ROOT/$BUILD/bench/bench_game_boot_startup" ]; then
  (cd "$BUILD" && VELDMARK_COLD_START=1 "$ROOT/$BUILD/bench/bench_game_boot_startup" \
    --benchmark_out="$results/bench_game_boot_startup_cold.json" --benchmark_out_format=json "$@") ||
    echo "bench_game_boot_startup (cold) failed"
fi
python3 "$ROOT/tools/dev/bench_table.py" "$results"
