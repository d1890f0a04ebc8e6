#!/usr/bin/env bash
# Installs what is needed, builds the release tree and starts the program.
set -euo pipefail
source "$(dirname "$0")/env.sh"
build_release
# The game's own entry is not built yet: run the engine smoke program instead.
echo "Veldmark: the game itself is not built yet; starting the engine smoke program." >&2
exec "$BUILD/bin/enginesmoke" "$@"
