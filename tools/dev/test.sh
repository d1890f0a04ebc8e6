#!/usr/bin/env bash
# Installs what is needed, builds everything with AddressSanitizer + UndefinedBehaviorSanitizer,
# runs every test, then the short fuzz runs.
set -euo pipefail
start=$(date +%s)
source "$(dirname "$0")/env.sh"
bash "$ROOT/tools/dev/deps.sh"
cd "$ROOT"

BUILD=build/asan
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
      -DVELDMARK_SANITIZE=ON -DVELDMARK_WERROR=ON >/dev/null
cmake --build "$BUILD" -j "$JOBS"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
# The OpenGL driver's own allocations are not ours to free (see the file).
export LSAN_OPTIONS="suppressions=$ROOT/tools/dev/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
(cd "$BUILD" && ctest --output-on-failure -j "$JOBS" --timeout 600)

# Short coverage-guided runs of every fuzz target (clang + libFuzzer).
if compgen -G "fuzz/*/CMakeLists.txt" >/dev/null; then
  FBUILD=build/fuzz
  CC=clang CXX=clang++ cmake -S . -B "$FBUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DVELDMARK_FUZZ=ON -DVELDMARK_WERROR=ON >/dev/null
  cmake --build "$FBUILD" -j "$JOBS" --target fuzzers
  for f in "$FBUILD"/fuzz/fuzz_*; do
    [ -x "$f" ] || continue
    name=$(basename "$f")
    corpus="$FBUILD/corpus/$name"; mkdir -p "$corpus"
    seeds="fuzz/seeds/${name#fuzz_}"
    echo "fuzzing $name for ${FUZZ_SECONDS:-20}s"
    if [ -d "$seeds" ]; then "$f" -max_total_time="${FUZZ_SECONDS:-20}" -print_final_stats=0 "$corpus" "$seeds" 2>"$FBUILD/$name.log" \
      || { tail -50 "$FBUILD/$name.log"; exit 1; }
    else "$f" -max_total_time="${FUZZ_SECONDS:-20}" "$corpus" 2>"$FBUILD/$name.log" || { tail -50 "$FBUILD/$name.log"; exit 1; }; fi
  done
fi
echo "wall time: $(( $(date +%s) - start )) s"
