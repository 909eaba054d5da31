#!/usr/bin/env bash
# screenshots.sh [OUTPUT_FOLDER] [NAME...]: a PNG of each window of the program
# (all, or those named), at 96 and at 144 DPI, into OUTPUT_FOLDER (default
# build/screenshots) as NAME-96.png and NAME-144.png.
#
# The windows are opened through the program's real user interface by
# shots.exe (tests/shots: add a window there), inside a Wine virtual desktop
# under Xvfb, so that Wine draws their frames. The pictures come from the X
# display (ImageMagick's import). The build folder is DR_BUILD (default test),
# as for scripts/test.sh; its Wine prefix gets LogPixels=144 for the second
# round and its old value back at the end.
set -euo pipefail
source "$(dirname "$0")/env.sh"

if [ "${1:-}" != "--inside-xvfb" ]; then
  "$ROOT/scripts/setup.sh"
  name="${DR_BUILD:-test}"
  # The same configuration as scripts/test.sh, so that one build serves both.
  build_dir "$name" -DDUSTRAVEN_UPDATE_HOST=127.0.0.1:18631 \
    -DDUSTRAVEN_DOWNLOAD_PAGE=http://127.0.0.1:18631/download
  use_prefix "$ROOT/build/$name"
  out="${1:-$ROOT/build/screenshots}"
  shift || true
  mkdir -p "$out"
  exec xvfb-run -a -s "-screen 0 1600x1200x24" "$0" --inside-xvfb "$ROOT/build/$name/bin" \
    "$(cd "$out" && pwd)" "$@"
fi

shift
bin="$1" out="$2"
shift 2
desktop_key='HKCU\Control Panel\Desktop'

old_dpi="$(wine reg query "$desktop_key" /v LogPixels 2>/dev/null | awk '/LogPixels/ {print $3}' || true)"
restore() {
  if [ -n "$old_dpi" ]; then
    wine reg add "$desktop_key" /v LogPixels /t REG_DWORD /d "$((old_dpi))" /f >/dev/null 2>&1
  else
    wine reg delete "$desktop_key" /v LogPixels /f >/dev/null 2>&1 || true
  fi
  wineserver -k 2>/dev/null || true
}
trap restore EXIT

failed=0
for dpi in 96 144; do
  wineserver -k 2>/dev/null || true
  wine reg add "$desktop_key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  # Every Wine process of the round starts after the change, so all see it.
  wineserver -w
  handshake="$(mktemp -d)"
  (cd "$bin" && wine explorer /desktop=shots,1280x960 shots.exe "$(winepath -w "$handshake")" "$@") &
  shots=$!
  # The desktop's place on the X screen.
  origin_x=0 origin_y=0
  while :; do
    for ready in "$handshake"/*.ready; do
      [ -e "$ready" ] || continue
      shot="$(basename "$ready" .ready)"
      read -r left top width height <"$ready"
      if id="$(xwininfo -root -tree | awk '/"shots - Wine desktop"/ {print $1; exit}')" && [ -n "$id" ]; then
        origin_x="$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {print $4}')"
        origin_y="$(xwininfo -id "$id" | awk '/Absolute upper-left Y/ {print $4}')"
      fi
      import -window root -crop "${width}x${height}+$((origin_x + left))+$((origin_y + top))" \
        +repage "$out/$shot-$dpi.png"
      echo "screenshots: $out/$shot-$dpi.png"
      rm "$ready"
      touch "$handshake/$shot.done"
    done
    for failure in "$handshake"/*.failed; do
      [ -e "$failure" ] || continue
      echo "screenshots: $(basename "$failure" .failed) at $dpi DPI failed: $(cat "$failure")" >&2
      rm "$failure"
      failed=1
    done
    [ -e "$handshake/ALL.done" ] && break
    kill -0 "$shots" 2>/dev/null || break
    sleep 0.2
  done
  wait "$shots" || failed=1
  rm -rf "$handshake"
done
exit "$failed"
