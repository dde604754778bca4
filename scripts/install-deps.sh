#!/usr/bin/env bash
# Installs the Debian 12 packages a set needs, when any is missing. Usage: install-deps.sh [run|test|fresh]
#   run:   what configuring, building and running the program needs
#   test (the default): that and what building everything and running the tests need besides
#   fresh: what scripts/fresh-machine.sh needs on the machine it starts from
# The one list of packages: each with the sets it belongs to and why it is there.
set -euo pipefail
packages='
cmake               run,test  configures and drives the build
g++                 run,test  compiles the program (C++20)
make                run,test  runs the build cmake writes; also the make tool the buttons start
qt6-base-dev        run,test  Qt 6 Widgets, PrintSupport and Test, which configuring looks for
libx11-dev          run,test  the X11 headers, which configuring looks for (the benchmarks use them)
halibut             run,test  writes the help files, which are built with the program
fonts-dejavu-core   run,test  the fixed-width font of the editor windows
dosbox              run,test  runs the DOS tools the buttons start
nasm                run,test  the assembler the buttons start through norvel-nasm
binutils            run,test  ld, the linker the buttons start through norvel-ld
gdb                 run,test  the debugger behind the Debug menu
libunicorn-dev      run,test  the CPU emulator the DOS machine of the debugger runs real-mode programs on
libcapstone-dev     run,test  disassembles the 16-bit code of DOS programs in the CPU window
xvfb                test      the X server of the end-to-end suites
xauth               test      xvfb-run needs it to start Xvfb
xdotool             test      drives the mouse and keyboard in the end-to-end suites
x11-utils           test      xprop, which reads window properties in the window-frame suites
openbox             test      the window manager of the window-frame suites
poppler-utils       test      pdftotext, which reads what printing writes to a PDF
dpkg-dev            test      dpkg-shlibdeps, with which the package reads the libraries it depends on
file                test      tells whether the packaged program is stripped
lintian             test      checks the Debian package
desktop-file-utils  test      desktop-file-validate, which checks the menu entry
appstream           test      appstreamcli, which checks the software-centre metadata
groff-base          test      formats the manual pages to check them
fonts-urw-base35    test      fonts a desktop usually has (ghostscript and printing bring them): suites hold with them
fonts-noto-mono     test      the fixed-pitch font a desktop usually has, which "monospace" then names
fonts-liberation2   test      another fixed-pitch family a desktop often has
ccache              test      lets a second build of the same sources (that of the fresh root) reuse the first
mmdebstrap          fresh     makes the clean Debian 12 root
xvfb                fresh     the X server the workbench in that root shows its window on
xdotool             fresh     finds the window of the workbench in that root
'
set_name=${1:-test}
case $set_name in
  run | test | fresh) ;;
  *) echo "usage: $0 [run|test|fresh]" >&2; exit 2 ;;
esac
missing=()
while read -r package sets _; do
  [[ ,$sets, == *,$set_name,* ]] || continue
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done <<< "$packages"
[ ${#missing[@]} -eq 0 ] && exit 0
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
