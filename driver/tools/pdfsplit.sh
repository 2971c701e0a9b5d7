#!/bin/sh
# Splits a PDF into one file per page: pdfsplit <file.pdf> <folder/>
# writes <folder>/1.pdf, 2.pdf, ...
[ $# -eq 2 ] || { echo "usage: pdfsplit file.pdf outdir/" >&2; exit 2; }
exec pdfseparate "$1" "${2%/}/%d.pdf"
