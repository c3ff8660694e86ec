#!/usr/bin/env bash
# Saves docs/screenshot.png: the program's real window, started under Wine on
# the display (Xvfb when there is none) and cut out of the screen.
# Usage: screenshot.sh [BUILD_DIR]   (default build/win, built beforehand)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
build=$(cd "${1:-$root/build/win}" && pwd)
exe="$build/Quellspur.exe"
[ -f "$exe" ] || { echo "no $exe: build it first" >&2; exit 1; }
source "$here/xvfb.sh"
qs_need_display

QS_WINE_KIND=x11 "$here/wine-run.sh" "$exe" &
program=$!
stop() {
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  # Wine's own helpers of this prefix go before the display does.
  (source "$here/wine-env.sh" && qs_wine_env "$build" x11 && "$QS_WINESERVER" -k 2>/dev/null) || true
  if [ -n "${QS_XVFB_PID:-}" ]; then kill "$QS_XVFB_PID" 2>/dev/null || true; fi
}
trap stop EXIT

# The window is up when X knows a window of that name; the first start also
# makes the prefix, which takes a while.
for _ in $(seq 120); do
  xwininfo -root -tree 2>/dev/null | grep -q '"Quellspur"' && break
  kill -0 "$program" 2>/dev/null || { echo "the program ended early" >&2; exit 1; }
  sleep 0.5
done
sleep 3  # let it paint

mkdir -p "$root/docs"
# The desktop is empty, so trimming its plain background leaves the window.
import -window root "$build/screen.png"
convert "$build/screen.png" -trim +repage "$root/docs/screenshot.png"
echo "saved $root/docs/screenshot.png"
