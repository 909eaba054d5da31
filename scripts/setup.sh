#!/usr/bin/env bash
# Installs what building, running and testing Dustraven need on Debian 12
# (run as root). Packages already present are left as they are.
set -euo pipefail

packages=(
  cmake make g++-mingw-w64-x86-64-posix mingw-w64-tools googletest
  wine wine64 fonts-wine xvfb xauth x11-utils imagemagick file python3 procps
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
