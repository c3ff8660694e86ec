#!/usr/bin/env bash
# Starts or ends the Wine session of a build tree's test prefix. Started before
# ctest so that Wine's background processes do not inherit ctest's pipes.
# Usage: wine-session.sh start|stop BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/wine-env.sh"
qs_wine_env "$(cd "$2" && pwd)" null
case $1 in
  start)
    "$QS_WINESERVER" -p
    "$QS_WINE_LOADER" wineboot </dev/null >/dev/null 2>&1 ;;
  stop)
    "$QS_WINESERVER" -k 2>/dev/null || true ;;
esac
