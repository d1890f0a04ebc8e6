# Sourced by the build scripts: ccache shared between this checkout and CI's fresh clones.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export CCACHE_BASEDIR="$ROOT"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/veldmark-ccache}"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-10G}"
JOBS="${JOBS:-$(nproc)}"

# Installs the packages and builds the release tree into build/release: GCC,
# -O2, every warning an error (CI builds it too: what ships is what is checked).
build_release() {
  bash "$ROOT/tools/dev/deps.sh"
  cd "$ROOT"
  BUILD=build/release
  CC=gcc CXX=g++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELDMARK_TESTS=OFF -DVELDMARK_WERROR=ON >/dev/null
  cmake --build "$BUILD" -j "$JOBS"
}
