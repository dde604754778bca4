#!/usr/bin/env bash
# Installs what running needs, builds the program alone and starts the workbench with the arguments given.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh" run
exec "$root/build/norvel" "$@"
