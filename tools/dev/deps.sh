#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Veldmark need.
# Skips apt entirely when everything is present already (CI reruns on the same machine).
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git python3 locales
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libsdl2-dev liblua5.4-dev
  libjpeg62-turbo-dev libfreetype-dev fonts-dejavu-core libgl-dev libegl-dev
  libfluidsynth-dev timgm6mb-soundfont twolame libtwolame-dev libmpg123-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  libimgui-dev libstb-dev libcurl4-openssl-dev libdbus-1-dev dbus-daemon python3 libsqlite3-dev
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
