#!/usr/bin/env bash
# Installs what is needed, builds Dustraven and runs it under Wine; returns
# when the program ends. Arguments are passed to the program.
set -euo pipefail
source "$(dirname "$0")/env.sh"
"$ROOT/scripts/setup.sh"
build_dir run -DDUSTRAVEN_TESTS=OFF
use_prefix "$ROOT/build/run"
cd "$ROOT/build/run/bin"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" wine Dustraven.exe "$@"
fi
wine Dustraven.exe "$@"
wineserver -w
