#!/usr/bin/env bash
# Tries the README's two commands on a fresh Debian 12 machine. It makes a clean bookworm root from the
# Debian mirrors this machine's apt sources name, copies the committed tree into it (at the same path as
# here) and runs there, exactly as the README writes them:
#   bash scripts/run.sh    until the workbench's window shows on an X server of this script's own, then
#   bash scripts/test.sh   the whole of it: every suite, with the fonts a desktop usually has.
# It fails when either fails and prints how long each step took. It runs as root (it mounts and chroots).
# The new root starts with the packages already downloaded here, as hard links, and builds through this
# machine's compiler cache, so a run fetches only what is missing and compiles only what changed.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
[ "$(id -u)" -eq 0 ] || exec sudo CI="${CI:-}" bash "$0" "$@"
# Everything mounted lives in a mount namespace of its own, so nothing stays mounted if this is killed.
if [ -z "${NORVEL_FRESH_NAMESPACE:-}" ]; then
  NORVEL_FRESH_NAMESPACE=1 exec unshare --mount --propagation private bash "$0" "$@"
fi
bash "$repo/scripts/install-deps.sh" fresh
archives=/var/cache/apt/archives
compiler_cache=$(ccache -k cache_dir 2>/dev/null || true)
window_limit=${NORVEL_WINDOW_LIMIT:-2400}
work=$(mktemp -d /var/tmp/norvel-fresh.XXXXXX)
root=$work/root
mounts=()
xvfb=
workbench=
cache_log=/tmp/fresh-machine-ccache.log

# One "deb URI SUITE COMPONENTS" line for each bookworm suite that the apt sources name, in either format.
debian_sources() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$file" | awk '$1 == "deb" && $3 ~ /^bookworm/ { $1 = "deb"; print }'
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    sed -e '/^#/d' "$file" | awk -v RS= -F '\n' '{
      delete field
      for (i = 1; i <= NF; i++) {
        colon = index($i, ":"); value = substr($i, colon + 1); gsub(/^[ \t]+|[ \t]+$/, "", value)
        field[tolower(substr($i, 1, colon - 1))] = value
      }
      if (field["types"] !~ /(^| )deb( |$)/ || tolower(field["enabled"]) ~ /no/) next
      n = split(field["uris"], uris, /[ \t]+/); m = split(field["suites"], suites, /[ \t]+/)
      for (u = 1; u <= n; u++) for (s = 1; s <= m; s++)
        if (uris[u] != "" && suites[s] ~ /^bookworm/) print "deb", uris[u], suites[s], field["components"]
    }'
  done
}

bind() {
  mkdir -p "$root$2"
  mount --bind "$1" "$root$2"
  mounts+=("$root$2")
}

mount_root() {
  mount -t proc proc "$root/proc"; mounts+=("$root/proc")
  mount -t sysfs sysfs "$root/sys"; mounts+=("$root/sys")
  bind /dev /dev
  bind /dev/pts /dev/pts
  mount -t tmpfs tmpfs "$root/dev/shm"; mounts+=("$root/dev/shm")
  bind /tmp/.X11-unix /tmp/.X11-unix
  if [ -n "$compiler_cache" ]; then
    mkdir -p "$compiler_cache" "$root/root/.config/ccache"
    bind "$compiler_cache" "$compiler_cache"
    cp /root/.config/ccache/ccache.conf "$root/root/.config/ccache/" 2>/dev/null || true
  fi
}

# Unmounts, waiting a while for the processes still ending in it; then detaches it all the same.
unmount() {
  local tries=0
  until umount "$1" 2>/dev/null; do
    if [ $((tries += 1)) -ge 20 ]; then
      umount --lazy "$1"
      break
    fi
    sleep 0.5
  done
}

# Ends what still runs, unmounts in the reverse order and removes the root, but never while anything
# is still mounted in it.
clean_up() {
  local status=$? i started
  set +e  # everything here is tried, whatever fails
  started=$(date +%s)
  [ -n "$workbench" ] && kill -- -"$workbench" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do unmount "${mounts[i]}"; done
  if grep -q " $work/" /proc/self/mounts; then
    echo "fresh machine: $work is still mounted; left in place" >&2
  else
    rm -rf --one-file-system "$work"
  fi
  elapsed "$started" "removing the root"
  exit "$status"
}
trap clean_up EXIT

# Runs a command in the checkout inside the root, with the environment of a plain login and the
# variables given after it.
in_root() {
  local command=$1
  shift
  chroot "$root" env -i HOME=/root LANG=C.UTF-8 TERM=dumb DISPLAY="$display" CI="${CI:-}" \
    CCACHE_STATSLOG="$cache_log" PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@" \
    bash -c "cd '$repo' && $command"
}

# Prints how long a step took and how many of its compilations the compiler cache answered.
elapsed() {
  local seconds=$(($(date +%s) - $1)) hits=
  if [ -s "$root$cache_log" ]; then
    hits=$(CCACHE_STATSLOG=$root$cache_log ccache --show-log-stats | grep -m1 'Hits:' | tr -s ' ')
  fi
  rm -f "$root$cache_log"
  printf 'fresh machine: %s took %d min %02d s%s\n' "$2" $((seconds / 60)) $((seconds % 60)) \
    "${hits:+; compiler cache$hits}"
}

# Waits until the workbench's window shows, then ends the workbench; fails when it ends first.
run_until_window() {
  local started shown=
  set -m  # the workbench and its build in a process group of their own, to end them together
  in_root "bash scripts/run.sh" &
  set +m
  workbench=$!
  started=$(date +%s)
  while pgrep -g "$workbench" >/dev/null && [ $(($(date +%s) - started)) -lt "$window_limit" ]; do
    if DISPLAY=$display xdotool search --onlyvisible --name '^Norvel' >/dev/null 2>&1; then shown=1; break; fi
    sleep 2
  done
  kill -- -"$workbench" 2>/dev/null || true
  wait "$workbench" || true
  workbench=
  [ -n "$shown" ] || { echo "fresh machine: the workbench's window did not show" >&2; return 1; }
}

started=$(date +%s)
mapfile -t mirrors < <(debian_sources)
[ ${#mirrors[@]} -gt 0 ] || { echo "fresh machine: the apt sources name no bookworm mirror" >&2; exit 1; }
mmdebstrap --mode=root --include=ccache --skip=cleanup/apt/cache \
  --setup-hook="mkdir -p \"\$1$archives\" && cp --link $archives/*.deb \"\$1$archives/\" 2>/dev/null || true" \
  bookworm "$root" "${mirrors[@]}"
mkdir -p "$root$repo"
git -C "$repo" archive HEAD | tar -x -C "$root$repo"
elapsed "$started" "making the root"

Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" 2>/dev/null &
xvfb=$!
until [ -s "$work/display" ]; do kill -0 "$xvfb" || exit 1; sleep 0.2; done
display=:$(head -n 1 "$work/display")
mount_root

started=$(date +%s)
run_until_window
elapsed "$started" "bash scripts/run.sh, until the window showed"

started=$(date +%s)
in_root "bash scripts/test.sh"
elapsed "$started" "bash scripts/test.sh"
# What the root downloaded joins this machine's packages, for the next run.
cp --link --no-clobber "$root$archives"/*.deb "$archives/" 2>/dev/null || true
