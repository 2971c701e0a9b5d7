#!/bin/sh
# Stand-in for the driver's CUPS backends (installed as vusb, vusbu, vusbl, vusbo,
# vdri and the network backend ddri, ddri97, ddri80; the tests' private cupsd also
# gets it as usb, smb, zcp and capture). CUPS backend rules: with no arguments list
# devices; with "job user title copies options [file]" deliver the job to DEVICE_URI.
#
# Devices are listed from "<fixtures>/<scheme>.devices" when that file exists.
# Jobs go to "<fixtures>/capture/" when that folder exists, otherwise network
# schemes are handed to CUPS's socket backend and the USB ones to CUPS's usb
# backend (the driver's own URI options after the serial are dropped).
# <fixtures> is $OSTREVANE_FIXTURES or, under cupsd, "$CUPS_SERVERROOT/ostrevane-fixtures".
scheme=$(basename "$0")
fixtures=${OSTREVANE_FIXTURES:-${CUPS_SERVERROOT:-/etc/cups}/ostrevane-fixtures}

if [ $# -eq 0 ]; then
    if [ -f "$fixtures/$scheme.devices" ]; then
        cat "$fixtures/$scheme.devices"
    fi
    exit 0
fi

if [ $# -lt 5 ] || [ $# -gt 6 ]; then
    echo "Usage: $scheme job-id user title copies options [file]" >&2
    exit 1
fi

if [ -d "$fixtures/capture" ]; then
    name="$scheme-${PRINTER:-queue}-$1"
    tmp="$fixtures/capture/.$name.part"
    if [ $# -eq 6 ]; then cat "$6" >"$tmp"; else cat >"$tmp"; fi || exit 1
    printf '%s\n' "${DEVICE_URI:-}" >"$fixtures/capture/$name.uri"
    mv "$tmp" "$fixtures/capture/$name.bin"
    echo "INFO: job delivered" >&2
    exit 0
fi

case "$scheme" in
    vusb|vusbu|vusbl|vusbo)
        usb=${CUPS_SERVERBIN:-/usr/lib/cups}/backend/usb
        DEVICE_URI="usb${DEVICE_URI#"$scheme"}"
        DEVICE_URI=${DEVICE_URI%%&*}
        export DEVICE_URI
        exec "$usb" "$@"
        ;;
    ddri|ddri97|ddri80|vdri)
        socket=${CUPS_SERVERBIN:-/usr/lib/cups}/backend/socket
        DEVICE_URI="socket:${DEVICE_URI#*:}"
        export DEVICE_URI
        exec "$socket" "$@"
        ;;
esac
echo "ERROR: $scheme: no printer attached" >&2
exit 1
