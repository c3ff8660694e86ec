#!/usr/bin/env bash
# Kills the disk removal at random moments while it cleans 400 infected pages,
# with and without backups, and checks after every kill that each page holds
# its original bytes or its cleaned bytes (the original in its backup) and
# that no temporary file stays; then lets a last run finish and checks that
# every page is clean. Usage: kill-while-cleaning.sh WINE_RUN TOOL [KILLS]
set -uo pipefail
wineRun=$1 tool=$2 kills=${3:-8}
status=0
for mode in --backup --no-backup; do
  root="kill-tree$mode"
  rm -rf "$root"
  "$wineRun" "$tool" make "$root" || exit 1
  cleanOption=""
  [ "$mode" = --no-backup ] && cleanOption=--no-backup
  # A first whole run gives the time that the kills are spread over.
  start=$(date +%s%N)
  "$wineRun" "$tool" clean "$root" $cleanOption >/dev/null
  full=$(( ($(date +%s%N) - start) / 1000000 ))
  rm -rf "$root"
  "$wineRun" "$tool" make "$root" || exit 1
  for ((i = 1; i <= kills; i++)); do
    delayMs=$(( RANDOM % (full > 0 ? full : 1000) ))
    "$wineRun" "$tool" clean "$root" $cleanOption >/dev/null &
    pid=$!
    sleep "$(printf '0.%03d' $((delayMs % 1000)))"
    sleep $((delayMs / 1000))
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    # The Wine server closes the killed program's handles, which deletes its
    # temporary file; the next program waits behind that.
    echo "kill $i$mode after ${delayMs} ms of ${full} ms:"
    "$wineRun" "$tool" verify "$root" "$mode" || status=1
  done
  "$wineRun" "$tool" clean "$root" $cleanOption >/dev/null
  echo "last run$mode:"
  "$wineRun" "$tool" verify "$root" "$mode" --all-clean || status=1
  rm -rf "$root"
done
exit "$status"
