#!/usr/bin/env bash
# Builds the release tree and runs every benchmark (not part of CI).
set -euo pipefail
source "$(dirname "$0")/env.sh"
build_release
for b in "$BUILD"/bench/bench_*; do
  [ -x "$b" ] && (cd "$BUILD" && "$b" "$@")
done
