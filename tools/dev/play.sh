#!/usr/bin/env bash
# Installs what is needed, builds the release tree (with the default world's files) and starts a
# new game on the default world.
set -euo pipefail
source "$(dirname "$0")/env.sh"
build_release
# The game reads its files relative to its working folder: the world the build wrote.
cd "$ROOT/$BUILD/world"
exec ../bin/veldmark -NEWGAME "$@"
