#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the Linux build,
# then the Windows build of the core and qzvc under Wine.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh dev
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
ctest --preset dev -j "$(nproc)"
scripts/test-windows.sh
