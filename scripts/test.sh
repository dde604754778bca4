#!/usr/bin/env bash
# Installs everything missing, builds everything and runs every test suite.
# With NORVEL_CONFIGURE_ONLY=1 in the environment it stops once the build folder is configured.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh" test
[ "${NORVEL_CONFIGURE_ONLY:-}" = 1 ] && exit 0
cd "$root/build"
ctest --output-on-failure -j2
