#!/usr/bin/env bash
# Configures and builds Norvel into build/. Usage: build.sh [run|test]
#   run:  installs what running needs and builds the program alone (its help file and adapters are
#         copied beside it when the build folder is configured)
#   test (the default): installs the rest too and builds everything: program, icons, manual pages,
#         tests and benchmarks
# With NORVEL_CONFIGURE_ONLY=1 in the environment it stops once the build folder is configured.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
set=${1:-test}
bash "$root/scripts/install-deps.sh" "$set"
targets=()
[ "$set" = run ] && targets=(--target norvel)
launcher=()
# Rebuilds in several checkouts share compiled objects when ccache is there; nothing needs it.
# Paths inside the checkout are hashed relative to it, so a checkout anywhere finds them.
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
export CCACHE_BASEDIR="$root"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
[ "${NORVEL_CONFIGURE_ONLY:-}" = 1 ] && exit 0
cmake --build "$root/build" -j"$(nproc)" "${targets[@]}"
