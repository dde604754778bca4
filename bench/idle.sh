#!/usr/bin/env bash
# Idle CPU of the real norvel binary beside the floor (bench_floor), measured over the same
# seconds in one folder of 10,000 files, each program with one text window focused on an Xvfb
# display of its own: first with the folder still, then with a file appearing in it every half
# second. Usage: bench/idle.sh [seconds per figure, default 60] [build folder]
set -euo pipefail
seconds=${1:-60}
build=${2:-$(cd "$(dirname "$0")/.." && pwd)/build}
config=$(mktemp -d)
work=$(mktemp -d)
pids=()
cleanup() { kill "${pids[@]}" 2>/dev/null || true; rm -rf "$config" "$work"; }
trap cleanup EXIT

Xvfb :94 -screen 0 1280x1024x24 >/dev/null 2>&1 & pids+=($!)
Xvfb :95 -screen 0 1280x1024x24 >/dev/null 2>&1 & pids+=($!)
sleep 1
cd "$work"
for i in $(seq 10000); do : > "file$i.txt"; done

# CPU time of a process so far, in nanoseconds, summed over its threads.
cpu() { cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { print sum }'; }
window() { until DISPLAY=$1 xdotool search --onlyvisible --name "$2" 2>/dev/null | head -1; do sleep 0.1; done; }

DISPLAY=:94 XDG_CONFIG_HOME="$config" "$build/norvel" >/dev/null 2>&1 & norvel=$!; pids+=($norvel)
DISPLAY=:95 "$build/bench/bench_floor" >/dev/null 2>&1 & floor=$!; pids+=($floor)
norvelWindow=$(window :94 '^Norvel$' | head -1)
floorWindow=$(window :95 '^Floor$' | head -1)
DISPLAY=:94 xdotool windowfocus --sync "$norvelWindow" key ctrl+n
DISPLAY=:95 xdotool windowfocus --sync "$floorWindow"
sleep 5

measure() {
  local label=$1 n0 f0 n1 f1
  n0=$(cpu "$norvel"); f0=$(cpu "$floor")
  sleep "$seconds"
  n1=$(cpu "$norvel"); f1=$(cpu "$floor")
  awk -v l="$label" -v n=$((n1 - n0)) -v f=$((f1 - f0)) -v s="$seconds" 'BEGIN {
    printf "idle, one text window, %-40s Norvel %7.1f ms CPU per minute | floor %7.1f | ratio %5.2f\n",
      l, n / 1e6 * 60 / s, f / 1e6 * 60 / s, (f > 0 ? n / f : 0) }'
}

measure "10,000 files, folder still:"
( i=0; while :; do : > "new$i.txt"; i=$((i + 1)); sleep 0.5; done ) & churn=$!; pids+=($churn)
measure "10,000 files, a file every half second:"
kill "$churn"
echo "threads: Norvel $(ls /proc/$norvel/task | wc -l) | floor $(ls /proc/$floor/task | wc -l)"
echo "resident: Norvel $(awk '/VmRSS/ {print $2, $3}' /proc/$norvel/status) | floor $(awk '/VmRSS/ {print $2, $3}' /proc/$floor/status)"
