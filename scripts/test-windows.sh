#!/usr/bin/env bash
# Cross-builds the core libraries, their tests and qzvc.exe for Windows
# (preset windows, mingw-w64) and runs them under Wine: the core test
# programs, the serial link over a COM port, qzvc.exe on the in-process
# simulator, and one station observed through tssim on a COM port compared
# with the Linux build's station file.
#   scripts/test-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."

# The setup script installs the cross compiler and Wine with the rest and
# builds the preset.
jobs=${QZV_JOBS:-2}
scripts/setup.sh windows

# Debian puts wine64 outside PATH.
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
export WINEPREFIX=${WINEPREFIX:-$PWD/build/windows/wineprefix}
export WINEDEBUG=-all
# The first run creates the prefix; later runs reuse it.
"$wine" cmd /c exit >/dev/null 2>&1 || true

ctest --preset windows -j 1

# One station observed through tssim by the Linux build and by qzvc.exe on
# a COM port: the same station file.
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$jobs" --target qzvc tssim
python3 scripts/observe_through_com.py build/dev/src/app/qzvc build/dev/src/sim/tssim \
  build/windows/src/app/qzvc.exe "$wine" build/windows/observe-through-com
