#!/usr/bin/env bash
# Opening large files from start-up: the real norvel binary beside geany, each started on the file
# under Xvfb and timed until its window shows the file's first line (a line of block characters,
# found in the window's pixels by firstline_watch), with the peak resident memory of each. Files
# of assembler lines of 1, 10, 50 and 100 MB and one 20 MB line; each figure is the median of
# three runs, the programs taking turns; norvel also with colours on. Then the in-process
# figures of bench_editor and bench_editorlooks.
# Usage: bench/large_files.sh [build folder [file names...]]
set -euo pipefail
build=${1:-$(cd "$(dirname "$0")/.." && pwd)/build}
shift || true
chosen=${*:-1MB.asm 10MB.asm 50MB.asm 100MB.asm 20MB-one-line.asm}
watch=$build/bench/firstline_watch
files=$(mktemp -d /tmp/large_files.XXXXXX)
config=$(mktemp -d)
coloured=$(mktemp -d)
printf '[Editor]\r\nColours=1\r\n' > "$coloured/Norvel.ini"
geanycfg=$(mktemp -d /tmp/geanycfg.XXXXXX)
exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 2>/dev/null)
xvfb=$!
trap 'kill $xvfb; rm -rf "$files" "$config" "$coloured" "$geanycfg"' EXIT
read -r display <&3
export DISPLAY=:$display
cd "$files"

# Geany from a configuration of its own that restores no session and asks nothing.
cat > "$geanycfg/geany.conf" <<'CONF'
[geany]
pref_main_load_session=false
pref_main_save_winpos=false
pref_main_confirm_exit=false
pref_main_suppress_status_messages=true
CONF

first=$(printf '\u2588%.0s' $(seq 16))
# Assembler lines with CR LF behind a first line of block characters, Size bytes in all (the
# endless writers end on a broken pipe once head has its bytes).
lines() {
  { printf '%s\r\n' "$first"
    yes $'start:  mov     ax, word ptr [bx+si+1234h]      ; load the next word\r'; } | head -c "$1" || true
}
# One line of Size bytes starting with the block characters.
one_line() {
  { printf '%s' "$first"; yes 'mov ax, bx ; ' | tr -d '\n'; } | head -c "$1" || true
}
lines $((1 << 20)) > 1MB.asm
lines $((10 << 20)) > 10MB.asm
lines $((50 << 20)) > 50MB.asm
lines $((100 << 20)) > 100MB.asm
one_line $((20 << 20)) > 20MB-one-line.asm

median() { printf '%s\n' "$@" | sort -n | sed -n 2p; }
run_norvel() { XDG_CONFIG_HOME="$config" "$watch" 60 100 "$build/norvel" "$1" 2>/dev/null; }
run_coloured() { XDG_CONFIG_HOME="$coloured" "$watch" 60 100 "$build/norvel" "$1" 2>/dev/null; }
run_geany() { "$watch" 60 100 geany -c "$geanycfg" -i "$1" 2>/dev/null; }

printf '%-18s %10s %10s %7s | %10s %10s %7s | %8s | %10s %7s\n' file "Norvel ms" "Geany ms" ratio "Norvel MB" "Geany MB" ratio "Norvel B/B" "colours ms" "/ off"
# Memory of each program on an empty file: the base that a file's bytes are counted beyond.
: > empty.asm
base=$(run_norvel empty.asm | cut -d' ' -f2)
for file in $chosen; do
  n_ms=(); n_kib=(); g_ms=(); g_kib=(); c_ms=()
  for _ in 1 2 3; do
    read -r ms kib < <(run_norvel "$file"); n_ms+=("$ms"); n_kib+=("$kib")
    read -r ms kib < <(run_coloured "$file"); c_ms+=("$ms")
    read -r ms kib < <(run_geany "$file"); g_ms+=("$ms"); g_kib+=("$kib")
  done
  size=$(stat -c %s "$file")
  awk -v f="$file" -v nm="$(median "${n_ms[@]}")" -v gm="$(median "${g_ms[@]}")" \
      -v nk="$(median "${n_kib[@]}")" -v gk="$(median "${g_kib[@]}")" -v base="$base" -v size="$size" \
      -v cm="$(median "${c_ms[@]}")" 'BEGIN {
    ratio = (nm ~ /^[0-9]+$/ && gm ~ /^[0-9]+$/ && gm > 0) ? sprintf("%7.2f", nm / gm) : "      -"
    cratio = (cm ~ /^[0-9]+$/ && nm ~ /^[0-9]+$/ && nm > 0) ? sprintf("%7.2f", cm / nm) : "      -"
    printf "%-18s %10s %10s %s | %10.1f %10.1f %7.2f | %8.2f | %10s %s\n", f, nm, gm, ratio, nk / 1024, gk / 1024,
           nk / gk, (nk - base) * 1024 / size, cm, cratio }'
done
echo "(times from process start to the first line shown, median of 3; memory is the peak resident set;"
echo " B/B: Norvel's peak beyond its peak on an empty file, per byte of file; colours: Norvel with [Editor] Colours=1)"
echo
QT_QPA_PLATFORM=offscreen "$build/bench/bench_editor" 100
QT_QPA_PLATFORM=offscreen "$build/bench/bench_editorlooks"
