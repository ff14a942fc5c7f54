#!/usr/bin/env bash
# Makes the screenshots of the windows in docs/screenshots under Xvfb (a real
# X server, so the pictures are what a crew sees on a 1024×600 tablet).
#   scripts/screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh dev qzv_screenshots
mkdir -p docs/screenshots
xvfb-run -a -s "-screen 0 1024x768x24" build/dev/tests/ui/qzv_screenshots docs/screenshots demo/DEMO.tsk \
  demo/network/NET.txt tests/station/data/KZ07_outliers.txt
