#!/usr/bin/env bash
# Runs Windows tests with QS_IMMUTABLE_FOLDER naming a folder that Linux refuses
# to change (chattr +i, which needs root), holding one infected page; frees and
# removes the folder afterwards. Usage: run-in-immutable-folder.sh BUILD_DIR COMMAND...
set -euo pipefail
folder=$(mktemp -d "$1/immutable.XXXXXX")
shift
trap 'chattr -i "$folder"; rm -rf "$folder"' EXIT
{
  printf '<html>\r\n'
  head -c 10000 /dev/zero | tr '\0' P
  printf '\r\nExecute x\r\nExecute(ThisText)\r\nKJ_start()\r\n</html>\r\n'
} >"$folder/page.htm"
chattr +i "$folder"
QS_IMMUTABLE_FOLDER=$folder "$@"
