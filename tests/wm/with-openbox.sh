#!/bin/sh
# Runs a program on the X display of DISPLAY under the openbox window manager, once openbox
# manages the screen, and stops openbox afterwards.
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null' EXIT
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  tries=$((tries + 1))
  if [ $tries -gt 600 ]; then
    echo "openbox did not come up" >&2
    exit 1
  fi
  sleep 0.1
done
"$@"
