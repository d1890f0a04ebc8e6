#!/usr/bin/env bash
# Installs what is needed, builds the release tree, writes the default world and starts the program.
set -euo pipefail
source "$(dirname "$0")/env.sh"
bash "$ROOT/tools/dev/deps.sh"
cd "$ROOT"
BUILD=build/release
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELDMARK_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS"
# The game's own entry is not built yet: run the engine smoke program instead.
exec "$BUILD/bin/enginesmoke" "$@"
