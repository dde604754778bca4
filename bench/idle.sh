#!/usr/bin/env bash
# Idle CPU of the real norvel binary beside the floor (bench_floor), measured over the same
# seconds in one folder of 10,000 files, each program with one text window focused on an Xvfb
# display of its own: first with the folder still, then with a file appearing in it every half
# second. The floor with a clock (bench_floor --clock) tells what the clock the tick must show costs.
# Usage: bench/idle.sh [seconds per figure, default 60] [build folder]
set -euo pipefail
seconds=${1:-60}
build=${2:-$(cd "$(dirname "$0")/.." && pwd)/build}
config=$(mktemp -d)
work=$(mktemp -d)
pids=()
cleanup() { kill "${pids[@]}" 2>/dev/null || true; rm -rf "$config" "$work"; }
trap cleanup EXIT

# A display of its own for each program, numbered by the X server as it starts.
exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 2>/dev/null); pids+=($!)
read -r first <&3
exec 4< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 2>/dev/null); pids+=($!)
read -r second <&4
exec 5< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 2>/dev/null); pids+=($!)
read -r third <&5
cd "$work"
for i in $(seq 10000); do : > "file$i.txt"; done

# CPU time of a process so far, in nanoseconds, summed over its threads.
cpu() { cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { print sum }'; }
window() { until DISPLAY=$1 xdotool search --onlyvisible --name "$2" 2>/dev/null; do sleep 0.1; done; }

DISPLAY=:$first XDG_CONFIG_HOME="$config" "$build/norvel" >/dev/null 2>&1 & norvel=$!; pids+=($norvel)
DISPLAY=:$second "$build/bench/bench_floor" >/dev/null 2>&1 & floor=$!; pids+=($floor)
DISPLAY=:$third "$build/bench/bench_floor" --clock >/dev/null 2>&1 & clock=$!; pids+=($clock)
norvelWindow=$(window :$first '^Norvel$' | head -1)
floorWindow=$(window :$second '^Floor$' | head -1)
clockWindow=$(window :$third '^Floor with clock$' | head -1)
DISPLAY=:$first xdotool windowfocus --sync "$norvelWindow" key ctrl+n
DISPLAY=:$second xdotool windowfocus --sync "$floorWindow"
DISPLAY=:$third xdotool windowfocus --sync "$clockWindow"
sleep 5

measure() {
  local label=$1 n0 f0 c0 n1 f1 c1
  n0=$(cpu "$norvel"); f0=$(cpu "$floor"); c0=$(cpu "$clock")
  sleep "$seconds"
  n1=$(cpu "$norvel"); f1=$(cpu "$floor"); c1=$(cpu "$clock")
  awk -v l="$label" -v n=$((n1 - n0)) -v f=$((f1 - f0)) -v c=$((c1 - c0)) -v s="$seconds" 'BEGIN {
    m = 1e6 * s / 60
    printf "idle, one text window, %-40s Norvel %6.1f ms CPU per minute | floor %6.1f, ratio %4.2f" \
      " | floor with clock %6.1f, ratio %4.2f\n", l, n / m, f / m, (f > 0 ? n / f : 0), c / m, (c > 0 ? n / c : 0) }'
}

measure "10,000 files, folder still:"
( i=0; while :; do : > "new$i.txt"; i=$((i + 1)); sleep 0.5; done ) & churn=$!; pids+=($churn)
measure "10,000 files, a file every half second:"
kill "$churn"
echo "threads: Norvel $(ls /proc/$norvel/task | wc -l) | floor $(ls /proc/$floor/task | wc -l)"
echo "resident: Norvel $(awk '/VmRSS/ {print $2, $3}' /proc/$norvel/status) | floor $(awk '/VmRSS/ {print $2, $3}' /proc/$floor/status)"
