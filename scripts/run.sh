#!/usr/bin/env bash
# Installs what is needed, builds Dustraven and runs it under Wine; returns
# when the program ends. Arguments are passed to the program.
set -euo pipefail
source "$(dirname "$0")/env.sh"
"$ROOT/scripts/setup.sh"
build_dir run -DDUSTRAVEN_TESTS=OFF
use_prefix "$ROOT/build/run"
# A prefix made without Wine's HTML engine has no text file type: give it one,
# so that Help > ReadMe file opens the ReadMe in Notepad.
if [ ! -f "$WINEPREFIX/.txt-type" ]; then
  wine reg add 'HKLM\Software\Classes\.txt' /ve /d txtfile /f >/dev/null 2>&1
  wine reg add 'HKLM\Software\Classes\txtfile\shell\open\command' /ve \
    /d 'C:\windows\notepad.exe "%1"' /f >/dev/null 2>&1
  touch "$WINEPREFIX/.txt-type"
  # Let that session end: one begun without a display cannot show windows.
  wineserver -w
fi
cd "$ROOT/build/run/bin"
if [ -z "${DISPLAY:-}" ]; then
  # Without a display nobody can answer the introduction: go straight to the run.
  [ -f Dustraven.ini ] || printf '[Main]\r\nOpeningPrompt=N\r\n' >Dustraven.ini
  exec xvfb-run -a -s "-screen 0 1280x1024x24" wine Dustraven.exe "$@"
fi
wine Dustraven.exe "$@"
wineserver -w
