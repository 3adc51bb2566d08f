#!/bin/sh
# Runs a command on a private X server: Xvfb picks a free display itself (-displayfd),
# so runs side by side never share one, as xvfb-run -a can when two start at once.
# Usage: with-xvfb.sh COMMAND [ARG...]; exits with the command's status.
set -eu
dir=$(mktemp -d)
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$dir/display" 2>"$dir/log" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$dir"' EXIT
tries=0
while [ ! -s "$dir/display" ]; do
  if ! kill -0 "$pid" 2>/dev/null; then
    cat "$dir/log" >&2
    exit 1
  fi
  tries=$((tries + 1))
  if [ "$tries" -gt 1000 ]; then
    echo "with-xvfb: Xvfb did not start" >&2
    exit 1
  fi
  sleep 0.02
done
status=0
DISPLAY=":$(head -n 1 "$dir/display")" "$@" || status=$?
exit "$status"
