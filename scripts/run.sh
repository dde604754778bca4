#!/usr/bin/env bash
# Installs what is missing, builds Norvel and starts the workbench.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh"
exec "$root/build/norvel"
