#!/usr/bin/env bash
# Installs the Debian 12 packages Norvel needs, when any is missing. Usage: install-deps.sh [run|test]
#   run:  what configuring, building and running the program needs (the compiler, Qt, the X11 headers the
#         configure step looks for, the tools the program's buttons start)
#   test (the default): that and what the tests need besides (Xvfb and its helpers, a window manager, the
#         package tools, the manual page formatter, the help compiler)
set -euo pipefail
# libunicorn-dev: the CPU emulator the DOS machine of the debugger runs real-mode programs on.
run=(cmake g++ make qt6-base-dev libx11-dev fonts-dejavu-core dosbox nasm binutils gdb libunicorn-dev)
test=(xvfb xauth xdotool x11-utils poppler-utils desktop-file-utils dpkg-dev file groff-base openbox halibut)
case ${1:-test} in
  run) packages=("${run[@]}") ;;
  test) packages=("${run[@]}" "${test[@]}") ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
