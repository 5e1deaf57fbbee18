#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Lyrabox need.
# Non-interactive and safe to run again; skips apt when everything is present.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang libclang-rt-14-dev
  libimgui-dev libsdl2-dev libgl-dev libgl1-mesa-dri libegl-mesa0
  librtaudio-dev librtmidi-dev libasound2-dev jackd1 libjack-dev
  nlohmann-json3-dev libcurl4-openssl-dev libssl-dev openssl libicu-dev
  libconcurrentqueue-dev libstb-dev libfreetype-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  libstk-dev libfluidsynth-dev fluid-soundfont-gm
  python3 xvfb xauth xdotool imagemagick x11-apps
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# npm fetches the icon font at build time; a machine may already carry its own Node.js.
if ! command -v npm >/dev/null 2>&1; then
  missing+=(nodejs npm)
fi

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
