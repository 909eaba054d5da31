#!/usr/bin/env bash
# Installs what is needed, builds Dustraven and its tests, and runs every test
# under Wine and Xvfb with one wineserver for the whole run. Arguments go to
# ctest (for example -R Settings). DR_BUILD names the build folder (build/test).
set -euo pipefail
source "$(dirname "$0")/env.sh"
"$ROOT/scripts/setup.sh"
# The tests' update server listens on 127.0.0.1 (tests/support/HttpServer).
name="${DR_BUILD:-test}"
build_dir "$name" -DDUSTRAVEN_UPDATE_HOST=127.0.0.1:18631 \
  -DDUSTRAVEN_DOWNLOAD_PAGE=http://127.0.0.1:18631/download
use_prefix "$ROOT/build/$name"
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$ROOT/scripts/ctest-under-wine" "$ROOT/build/$name" "$@"
