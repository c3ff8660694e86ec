#!/usr/bin/env bash
# Runs Windows tests with QS_FULL_DISK_FOLDER naming an empty file system of
# QS_FULL_DISK_SIZE bytes (a tmpfs inside the build tree, which the test
# prefix reaches; mounting needs root), unmounted afterwards.
# Usage: run-on-full-disk.sh BUILD_DIR COMMAND...
set -euo pipefail
folder=$(mktemp -d "$1/full-disk.XXXXXX")
shift
export QS_FULL_DISK_SIZE=262144
mount -t tmpfs -o size=$QS_FULL_DISK_SIZE tmpfs "$folder"
trap 'umount "$folder"; rmdir "$folder"' EXIT
QS_FULL_DISK_FOLDER=$folder "$@"
