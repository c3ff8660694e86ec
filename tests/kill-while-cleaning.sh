#!/usr/bin/env bash
# Kills the disk removal at random moments while it cleans 400 infected pages,
# with and without backups. After every kill each page must hold its original
# bytes or its cleaned bytes (the original in its backup); the only thing
# allowed beside them is the temporary file of a page that the kill caught
# before its file was marked for deletion, and that page still holds its
# original bytes. A rerun of the removal over the killed tree must then leave
# every page clean, every original in its backup, and nothing else: no
# temporary file. Each kill starts from a fresh copy of the infected tree, so
# that every kill lands somewhere in a whole cleaning.
# Usage: kill-while-cleaning.sh WINE_RUN TOOL [KILLS]
set -uo pipefail
wineRun=$1 tool=$2 kills=${3:-8}
status=0
leftovers=0
for mode in --backup --no-backup; do
  infected="kill-infected$mode" root="kill-tree$mode"
  rm -rf "$infected" "$root"
  "$wineRun" "$tool" make "$infected" || exit 1
  cleanOption=""
  [ "$mode" = --no-backup ] && cleanOption=--no-backup
  # A first whole run gives the time that the kills are spread over.
  cp -a "$infected" "$root"
  start=$(date +%s%N)
  "$wineRun" "$tool" clean "$root" $cleanOption >/dev/null
  full=$(( ($(date +%s%N) - start) / 1000000 ))
  for ((i = 1; i <= kills; i++)); do
    rm -rf "$root"
    cp -a "$infected" "$root"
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
    report=$("$wineRun" "$tool" verify "$root" "$mode") || status=1
    echo "$report"
    case $report in *", 0 unmarked"*) ;; *) leftovers=$((leftovers + 1)) ;; esac
    "$wineRun" "$tool" clean "$root" $cleanOption >/dev/null
    echo "rerun after kill $i$mode:"
    "$wineRun" "$tool" verify "$root" "$mode" --all-clean || status=1
  done
  rm -rf "$infected" "$root"
done
echo "kills that left a temporary file for the rerun to replace: $leftovers of $((2 * kills))"
exit "$status"
