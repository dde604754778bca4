#!/usr/bin/env bash
# Installs everything missing, builds everything and runs every test suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh" test
cd "$root/build"
ctest --output-on-failure -j2
