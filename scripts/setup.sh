#!/usr/bin/env bash
# Installs on Debian 12 everything the project needs to build, run and test.
# Returns quickly when everything is already there.
set -euo pipefail

packages=(
  cmake make g++ googletest libgtest-dev
  clang libclang-rt-14-dev clang-format strace libssl-dev pkg-config git
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine64 fonts-wine xvfb x11-apps imagemagick
  locales fonts-noto-cjk zip unzip
  ripgrep time python3 util-linux e2fsprogs
  libarchive-dev libarchive-tools p7zip-full xorriso zstd lz4 gcab
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Wine takes its ANSI code page from the Linux locale only; without a generated
# ja_JP.UTF-8 it silently falls back to code page 1252.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
  echo "setup: generating the ja_JP.UTF-8 locale"
  "${sudo_cmd[@]}" localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi
