#!/usr/bin/env bash
# Runs a Windows program of the build tree under Wine, in the tree's private
# prefix (made on first use). ctest uses it as the cross-compiling emulator.
# QS_WINE_KIND=x11 selects the prefix that draws on $DISPLAY.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/wine-env.sh"
build=$(qs_build_dir_of "$1")
qs_wine_env "$build" "${QS_WINE_KIND:-null}"
exec "$QS_WINE_LOADER" "$@"
