#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh release
program=build/release/src/app/qzv
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "no display found: starting qzv under Xvfb (Ctrl+C stops it)"
  exec xvfb-run -a "$program" "$@"
fi
exec "$program" "$@"
