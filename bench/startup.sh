#!/usr/bin/env bash
# Times the real norvel binary from its start to its window shown under Xvfb, five runs, and
# reads its resident memory once the window is up. Usage: bench/startup.sh [build folder]
set -euo pipefail
build=${1:-$(cd "$(dirname "$0")/.." && pwd)/build}
config=$(mktemp -d)
work=$(mktemp -d)
Xvfb :93 -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb; rm -rf "$config" "$work"' EXIT
export DISPLAY=:93
sleep 1
cd "$work"
for _ in 1 2 3 4 5; do
  start=$(date +%s%N)
  XDG_CONFIG_HOME="$config" "$build/norvel" >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --name '^Norvel$' >/dev/null 2>&1; do sleep 0.01; done
  end=$(date +%s%N)
  sleep 0.5
  echo "start-up to window shown: $(( (end - start) / 1000000 )) ms, resident $(awk '/VmRSS/ {print $2, $3}' /proc/$pid/status)"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done
