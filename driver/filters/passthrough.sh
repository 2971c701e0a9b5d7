#!/bin/sh
# Stand-in for the driver's raster filters: passes the job through unchanged.
# CUPS filter arguments: job user title copies options [file]
if [ $# -eq 6 ]; then exec cat "$6"; fi
exec cat
