#!/usr/bin/env bash
# Installs what is needed, builds what ships (the GCC release tree, -O2 with
# every warning an error), then one clang build with AddressSanitizer +
# UndefinedBehaviorSanitizer that holds both the tests and the fuzz targets:
# runs every test, then the short fuzz runs.
set -euo pipefail
start=$(date +%s)
source "$(dirname "$0")/env.sh"
bash "$ROOT/tools/dev/deps.sh"
cd "$ROOT"
phase() { echo "== $1 ($(( $(date +%s) - start )) s)"; }

phase "release build"
build_release

phase "sanitizer build"
# Line tables only: sanitizer reports keep their files and lines. The
# project's libraries are shared ones here, so the three hundred test programs
# do not each carry a copy of the game (a static build came to twenty
# gigabytes).
BUILD=build/check
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
      -DVELDMARK_SANITIZE=ON -DVELDMARK_SHARED_LIBS=ON -DVELDMARK_WITH_FUZZERS=ON -DVELDMARK_BENCH=OFF -DVELDMARK_WERROR=ON >/dev/null
cmake --build "$BUILD" -j "$JOBS"

phase "tests"
# Hermetic: nothing of a desktop session reaches the tests (ctest clears the
# same for each test; see veldmark_test_environment in cmake/Veldmark.cmake).
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS XDG_SESSION_TYPE
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
# The OpenGL driver's own allocations are not ours to free (see the file).
export LSAN_OPTIONS="suppressions=$ROOT/tools/dev/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# A test program that fails is run again (up to three runs in all): under
# load LeakSanitizer's own tracer can crash at exit after every test of a
# program has passed (seen with the software GL driver's threads); a real
# failure fails every run.
(cd "$BUILD" && ctest --output-on-failure -j "$JOBS" --timeout 600 --repeat until-pass:3)

# Short coverage-guided runs of every fuzz target (libFuzzer), as many at a
# time as there are jobs: each run is one process of one thread.
phase "fuzz runs"
fuzz_one() {
  local f=$1 name corpus seeds
  name=$(basename "$f")
  # Absolute folders: a target may change its working folder (the map-list
  # target works in a scratch folder of its own), and libFuzzer reads inputs
  # by path while it runs.
  corpus="$PWD/$BUILD/corpus/$name"; mkdir -p "$corpus"
  seeds="$PWD/fuzz/seeds/${name#fuzz_}"
  set -- "$corpus"
  [ -d "$seeds" ] && set -- "$corpus" "$seeds"
  if "$f" -max_total_time="${FUZZ_SECONDS:-20}" -print_final_stats=0 "$@" 2>"$BUILD/$name.log"; then
    echo "fuzzed $name for ${FUZZ_SECONDS:-20}s"
  else
    echo "fuzz target $name failed:"; tail -50 "$BUILD/$name.log"; return 1
  fi
}
fuzzers=()
for f in "$BUILD"/fuzz/fuzz_*; do [ -x "$f" ] && fuzzers+=("$f"); done
# Twenty seconds a target where there are cores for it; on a small machine
# the whole phase is held to about three minutes (at least five seconds a
# target), so the runs do not crowd out the time the tests need.
if [ -z "${FUZZ_SECONDS:-}" ] && [ "${#fuzzers[@]}" -gt 0 ]; then
  FUZZ_SECONDS=$(( 180 * JOBS / ${#fuzzers[@]} ))
  if [ "$FUZZ_SECONDS" -gt 20 ]; then FUZZ_SECONDS=20; fi
  if [ "$FUZZ_SECONDS" -lt 5 ]; then FUZZ_SECONDS=5; fi
fi
export FUZZ_SECONDS
export -f fuzz_one
export BUILD
printf '%s\n' "${fuzzers[@]}" | xargs -P "$JOBS" -I{} bash -c 'fuzz_one "$1"' _ {}
echo "wall time: $(( $(date +%s) - start )) s"
