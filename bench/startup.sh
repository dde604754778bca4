#!/usr/bin/env bash
# Times the real norvel binary from its start to its window shown under Xvfb, five runs, and
# reads its resident memory once the window is up. Usage: bench/startup.sh [build folder]
set -euo pipefail
build=${1:-$(cd "$(dirname "$0")/.." && pwd)/build}
config=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$config" "$work"' EXIT
run() {
  cd "$work"
  local start end pid
  start=$(date +%s%N)
  XDG_CONFIG_HOME="$config" "$build/norvel" >/dev/null 2>&1 &
  pid=$!
  xdotool search --sync --onlyvisible --name '^Norvel$' >/dev/null
  end=$(date +%s%N)
  echo "start-up to window shown: $(( (end - start) / 1000000 )) ms, resident $(awk '/VmRSS/ {print $2, $3}' /proc/$pid/status)"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}
export -f run
export build config work
for _ in 1 2 3 4 5; do xvfb-run -a bash -c run; done
