#!/usr/bin/env bash
# Times the real norvel binary and the floor (bench_floor) from process start to their window
# shown under Xvfb, X connection included, alternating RUNS runs each (nine unless set), and
# reads the resident memory of each once its window is up. Usage: bench/startup.sh [build folder]
set -euo pipefail
build=${1:-$(cd "$(dirname "$0")/.." && pwd)/build}
runs=${RUNS:-9}
config=$(mktemp -d)
work=$(mktemp -d)
exec 3< <(Xvfb -displayfd 1 -noreset -screen 0 1280x1024x24 2>/dev/null)
xvfb=$!
trap 'kill $xvfb; rm -rf "$config" "$work"' EXIT
read -r display <&3
export DISPLAY=:$display
cd "$work"

# Prints milliseconds to the window titled $1 and the resident KiB, for the command after it.
run() {
  local title=$1 start end pid rss
  shift
  start=$(date +%s%N)
  XDG_CONFIG_HOME="$config" "$@" >/dev/null 2>>"$work/errors" &
  pid=$!
  until xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || { echo "$* ended before its window showed:" >&2; cat "$work/errors" >&2; exit 1; }
    sleep 0.005
  done
  end=$(date +%s%N)
  sleep 0.5
  rss=$(awk '/VmRSS/ {print $2}' /proc/$pid/status)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$(( (end - start) / 1000000 )) $rss"
}

norvel=()
floor=()
for _ in $(seq "$runs"); do
  norvel+=("$(run '^Norvel$' "$build/norvel")")
  floor+=("$(run '^Floor$' "$build/bench/bench_floor")")
done
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( (runs + 1) / 2 ))p"; }
nms=$(median $(printf '%s\n' "${norvel[@]}" | cut -d' ' -f1))
fms=$(median $(printf '%s\n' "${floor[@]}" | cut -d' ' -f1))
nkib=$(median $(printf '%s\n' "${norvel[@]}" | cut -d' ' -f2))
fkib=$(median $(printf '%s\n' "${floor[@]}" | cut -d' ' -f2))
awk -v r="$runs" -v n="$nms" -v f="$fms" 'BEGIN { printf "start-up to window shown, median of %d: Norvel %d ms | floor %d ms | ratio %.2f\n", r, n, f, n / f }'
awk -v r="$runs" -v n="$nkib" -v f="$fkib" 'BEGIN { printf "resident once shown, median of %d: Norvel %.1f MB | floor %.1f MB | ratio %.2f\n", r, n / 1024, f / 1024, n / f }'
