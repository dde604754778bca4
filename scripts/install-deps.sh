#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Norvel need, when any is missing.
set -euo pipefail
packages=(cmake g++ make qt6-base-dev libx11-dev fonts-dejavu-core xvfb xauth xdotool x11-utils poppler-utils
  desktop-file-utils dpkg-dev file dosbox nasm binutils gdb openbox halibut)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
