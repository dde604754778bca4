#!/bin/sh
# Runs a program on the X display of DISPLAY under the openbox window manager, once openbox
# manages the screen, and stops openbox afterwards. An openbox that ends before it manages the
# screen (on a machine too busy to let it connect in time) is started again.
start_openbox() {
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
}
start_openbox
trap 'kill $wm 2>/dev/null' EXIT
starts=1
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  if ! kill -0 "$wm" 2>/dev/null; then
    starts=$((starts + 1))
    if [ $starts -gt 20 ]; then
      echo "openbox did not come up" >&2
      exit 1
    fi
    start_openbox
  fi
  sleep 0.1
done
"$@"
