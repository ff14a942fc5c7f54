#!/usr/bin/env bash
# Installs what is missing, builds, and shows the program at work.
#   ./run.sh            with a display: the main window on a demo project with
#                       the built-in simulator connected (press 开始);
#                       without one: the demo station observed on the command
#                       line (four sets over six targets at 20× speed, checked,
#                       saved under build/demo-project, results printed)
#   ./run.sh --cli      the command-line demo, display or not
#   ./run.sh --gui      the window even without a display (under Xvfb)
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh release qzv qzvc tssim
bin=build/release/src/app

mode=cli
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then mode=window; fi
case "${1:-}" in
  --cli) mode=cli; shift ;;
  --gui) mode=window; shift ;;
esac

if [ "$mode" = window ]; then
  project="$PWD/build/demo-window-project"
  settings="$PWD/build/demo-window-settings"
  mkdir -p "$project" "$settings"
  [ -f "$project/DEMO.tsk" ] || cp demo/DEMO.tsk "$project/DEMO.tsk"
  # The demo's own settings: the user's are not touched.
  if [ ! -f "$settings/SVYPARAMS.TXT" ]; then
    printf '%s\r\n' "0,1" "1,0,9,9,6,6,1,3" "2,5,5" "1,2,5,3" \
      "DEMO,,,0,20.0,1013.3,1.550,2,1" "$project" "0,1,1" "1,1,1,2,1.5,1" "0.5,0.5,1" \
      > "$settings/SVYPARAMS.TXT"
  fi
  export QZV_CONFIG_DIR="$settings"
  args=(--task "$project/DEMO.tsk" --simulator --learn-from-scene --sim-time-scale "${QZV_DEMO_TIME_SCALE:-0.2}" "$@")
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "no display found: starting qzv under Xvfb (Ctrl+C stops it)"
    exec xvfb-run -a "$bin/qzv" "${args[@]}"
  fi
  exec "$bin/qzv" "${args[@]}"
fi

project=build/demo-project
rm -rf "$project"
mkdir -p "$project"
exec "$bin/qzvc" observe --project "$project" --task demo/DEMO.tsk \
  --sim demo --learn-from-scene --grade 1 --time-scale "${QZV_DEMO_TIME_SCALE:-0.05}" "$@"
