#!/bin/bash
# Starts the calculator on a virtual display, saves a screenshot of it and
# stops it again: `make run` on a machine without a display.
#   usage: headless-run.sh PROGRAM SCREENSHOT
set -euo pipefail
program=$1
screenshot=$2

exec 3< <(exec Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null)
xvfb=$!
read -r number <&3
export DISPLAY=:$number
unset WAYLAND_DISPLAY

"$program" &
calculator=$!
trap 'kill $calculator $xvfb 2>/dev/null || true' EXIT

timeout 10 xdotool search --sync --onlyvisible --class Marvolt >/dev/null
sleep 0.5   # the second display fills at the timer's first tick
import -window root "$screenshot"
echo "The calculator ran on the virtual display $DISPLAY; screenshot: $screenshot"
