#!/usr/bin/env bash
# Builds qzvc.exe for Windows (preset windows) and puts it with its notes in
# build/windows/qzvc-windows-VERSION.zip. The program is linked statically:
# it needs no DLL beside it.
#   scripts/package-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset windows >/dev/null
cmake --build --preset windows -j "${QZV_JOBS:-2}" --target qzvc
version=$(sed -n 's/^project(qzv VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip=build/windows/qzvc-windows-$version.zip
python3 - "$zip" <<'PY'
import sys
import zipfile

with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.write("build/windows/src/app/qzvc.exe", "qzvc/qzvc.exe")
    z.write("demo/DEMO.tsk", "qzvc/demo/DEMO.tsk")
PY
echo "$zip"
