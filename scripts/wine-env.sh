# Sourced by the Wine scripts: the environment of one private Wine prefix.
# Usage: qs_wine_env BUILD_DIR [x11]
# The test prefix uses Wine's null graphics driver and needs no display; the
# x11 prefix is for running the program on a real or virtual display.

QS_WINE_LOADER=${QS_WINE_LOADER:-/usr/lib/wine/wine64}
QS_WINESERVER=${QS_WINESERVER:-/usr/lib/wine/wineserver}
[ -x "$QS_WINE_LOADER" ] || QS_WINE_LOADER=$(command -v wine64 || command -v wine)
[ -x "$QS_WINESERVER" ] || QS_WINESERVER=$(command -v wineserver)

qs_wine_env() {
  local build=$1 kind=${2:-null}
  local root="$build/wine"
  export WINEPREFIX="$root/prefix-$kind"
  export HOME="$root/home-$kind"
  # Wine's recycle bin is the freedesktop trash; without its parent folder a
  # deletion "to the bin" would be permanent.
  export XDG_DATA_HOME="$HOME/.local/share"
  export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
  export WINEDEBUG=-all
  # No browser engine or menu files; a crashing program ends at once instead
  # of waiting in Wine's debugger.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winedbg.exe=d"
  export WINELOADER="$QS_WINE_LOADER" WINESERVER="$QS_WINESERVER"
  mkdir -p "$XDG_DATA_HOME"
  # A prefix made by an older form of the steps below is made again.
  local version=3
  if [ "$(cat "$WINEPREFIX/.qs-ready" 2>/dev/null)" != "$version" ]; then
    mkdir -p "$root"
    (
      flock 9
      [ "$(cat "$WINEPREFIX/.qs-ready" 2>/dev/null)" = "$version" ] && exit 0
      rm -rf "$WINEPREFIX"
      "$QS_WINE_LOADER" wineboot -i </dev/null >/dev/null 2>&1
      if [ "$kind" = null ]; then
        "$QS_WINE_LOADER" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
        # No drive for the Linux root: no test can walk, open or start what
        # lies outside the prefix and the build tree, and the folder picker
        # lists no drive whose volume Wine may not read. The build tree, which
        # holds the test programs, their working folders and HOME, gets a
        # drive of its own.
        rm -f "$WINEPREFIX/dosdevices/z:"
        ln -s "$build" "$WINEPREFIX/dosdevices/y:"
      else
        # Frames and fast closing without a window manager.
        "$QS_WINE_LOADER" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
      fi
      # Debian's Wine does not load its own fonts (menu check marks, caption buttons).
      cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
      # The Japanese faces of Windows, from the installed CJK fonts: without
      # these Wine gives the log's fixed-pitch face a proportional one.
      local face
      for face in 'ＭＳ ゴシック=Noto Sans Mono CJK JP' 'ＭＳ Ｐゴシック=Noto Sans CJK JP'; do
        "$QS_WINE_LOADER" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "${face%%=*}" \
          /d "${face#*=}" /f >/dev/null 2>&1
      done
      "$QS_WINESERVER" -w
      echo "$version" >"$WINEPREFIX/.qs-ready"
    ) 9>"$root/.lock-$kind"
  fi
}

# The build tree that holds an executable: the nearest folder with a CMakeCache.txt.
qs_build_dir_of() {
  local dir
  dir=$(cd "$(dirname "$1")" && pwd)
  while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
  [ -f "$dir/CMakeCache.txt" ] || { echo "no build tree above $1" >&2; return 1; }
  echo "$dir"
}
