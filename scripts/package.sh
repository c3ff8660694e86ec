#!/usr/bin/env bash
# Builds the release program and packs it with its manual into
# dist/Quellspur-<version>.zip. The program is linked statically and imports
# only DLLs that every Windows has, so the zip's folder runs as it is.
# Usage: scripts/package.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
build=${1:-build/release}

bash scripts/setup.sh
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"${JOBS:-2}" --target Quellspur

version=$(sed -n 's/^#define QS_VERSION_TEXT "\(.*\)"$/\1/p' ui/Version.h)
[ -n "$version" ] || { echo "package: no version in ui/Version.h" >&2; exit 1; }

# Anything beyond the system's own DLLs would be missing on a plain Windows.
system_dlls='^(KERNEL32|USER32|GDI32|COMCTL32|COMDLG32|SHELL32|OLE32|ADVAPI32|msvcrt)\.dll$'
unexpected=$(x86_64-w64-mingw32-objdump -p "$build/Quellspur.exe" |
  sed -n 's/^\s*DLL Name: //p' | grep -viE "$system_dlls" || true)
if [ -n "$unexpected" ]; then
  echo "package: Quellspur.exe needs DLLs that Windows does not ship: $unexpected" >&2
  exit 1
fi

name=Quellspur-$version
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$name"
x86_64-w64-mingw32-strip -o "$stage/$name/Quellspur.exe" "$build/Quellspur.exe"
cp "$build/Quellspur.txt" "$stage/$name/Quellspur.txt"

mkdir -p dist
rm -f "dist/$name.zip"
(cd "$stage" && zip -q -X -r "$top/dist/$name.zip" "$name")
echo "package: dist/$name.zip"
unzip -l "dist/$name.zip"
