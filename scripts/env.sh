# Shared settings for the scripts: sourced, not run.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko install prompts. (Disabling winemenubuilder here would cost
# every Wine process a second: the desktop process waits for it.)
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

# build_dir NAME [cmake options...]: configures and builds into build/NAME.
build_dir() {
  local dir="$ROOT/build/$1"; shift
  cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}

# use_prefix DIR: the Wine prefix of one build folder, created once.
use_prefix() {
  export WINEPREFIX="$(cd "$1" && pwd)/wineprefix"
  "$ROOT/scripts/wine-prefix" "$WINEPREFIX"
}
