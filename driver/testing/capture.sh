#!/bin/sh
# Test backend "capture": lists nothing; writes each job to
# "$CUPS_SERVERROOT/ostrevane-fixtures/capture/capture-<queue>-<job>.bin".
[ $# -eq 0 ] && exit 0
dir=${CUPS_SERVERROOT:-/etc/cups}/ostrevane-fixtures/capture
mkdir -p "$dir" || exit 1
name="capture-${PRINTER:-queue}-$1"
if [ $# -eq 6 ]; then cat "$6" >"$dir/.$name.part"; else cat >"$dir/.$name.part"; fi || exit 1
printf '%s\n' "${DEVICE_URI:-}" >"$dir/$name.uri"
mv "$dir/.$name.part" "$dir/$name.bin"
