#!/usr/bin/env bash
# Installs what is missing, builds, and observes a whole demo station: four
# sets over six targets with the simulated total station, checked, saved
# under a fresh demo project, and its results printed.
#   ./run.sh            the demo station (simulated instrument at 20× speed)
#   ./run.sh --gui      starts the main window instead
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh release qzv qzvc tssim
bin=build/release/src/app

if [ "${1:-}" = "--gui" ]; then
  shift
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "no display found: starting qzv under Xvfb (Ctrl+C stops it)"
    exec xvfb-run -a "$bin/qzv" "$@"
  fi
  exec "$bin/qzv" "$@"
fi

project=build/demo-project
rm -rf "$project"
mkdir -p "$project"
exec "$bin/qzvc" observe --project "$project" --task demo/DEMO.tsk \
  --sim demo --learn-from-scene --grade 1 --time-scale "${QZV_DEMO_TIME_SCALE:-0.05}" "$@"
