#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build, the game and the tests need, only when some are missing.
set -euo pipefail
packages=(
  cmake g++ make pkg-config gettext
  libsdl2-dev libsdl2-mixer-dev libjpeg62-turbo-dev libpng-dev libfreetype-dev
  libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev
  xvfb xdotool x11-utils x11-apps ncompress fonts-dejavu-core fontconfig imagemagick
  xfonts-base  # the core fonts SDL's X11 message box draws with: without them Xvfb shows no box
  clang libclang-rt-14-dev clang-format-14
  desktop-file-utils appstream
  dpkg-dev debhelper lintian
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
