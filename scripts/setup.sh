#!/usr/bin/env bash
# Installs the Debian packages the project needs (only those missing), then
# configures and builds one CMake preset (default: dev), all of it or only the
# targets named.
#   scripts/setup.sh [preset] [target…]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-dev}
shift || true
targets=("$@")

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-serialport-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libeigen3-dev libxlsxwriter-dev nlohmann-json3-dev
  python3 python3-openpyxl
  fonts-wqy-microhei fonts-dejavu-core
  xvfb xauth clang clang-format
  # the Windows build of the core and qzvc, tested under Wine
  g++-mingw-w64-x86-64 libz-mingw-w64-dev wine64
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

cmake --preset "$preset" >/dev/null
if ((${#targets[@]})); then
  cmake --build --preset "$preset" --target "${targets[@]}"
else
  cmake --build --preset "$preset"
fi
