#!/usr/bin/env bash
# Sets up the machine, builds the program and starts it under Wine on the
# user's display (on Xvfb when there is none).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
build="$root/build/win"

"$here/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$build" -j2 --target Quellspur
# Building the program also puts its manual, Quellspur.txt, beside it.

source "$here/xvfb.sh"
qs_need_display
# The wrapper gives the program its own prefix, HOME and recycle bin folder.
QS_WINE_KIND=x11 "$here/wine-run.sh" "$build/Quellspur.exe"
