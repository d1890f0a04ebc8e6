#!/usr/bin/env bash
# Builds the release tree and runs every benchmark (not part of CI).
set -euo pipefail
source "$(dirname "$0")/env.sh"
bash "$ROOT/tools/dev/deps.sh"
cd "$ROOT"
BUILD=build/release
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELDMARK_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS"
for b in "$BUILD"/bench/bench_*; do
  [ -x "$b" ] && (cd "$BUILD" && "$b" "$@")
done
