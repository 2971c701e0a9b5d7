#!/bin/bash
# Installs the Debian 12 packages that are missing, running apt-get as root,
# through sudo otherwise.
#   scripts/deps.sh          what building and running the utility need
#                            (scripts/run.sh)
#   scripts/deps.sh --tests  that, and what the tests, benchmarks and fuzz
#                            targets need besides (scripts/test.sh)
set -euo pipefail
# Building and running: the tool chain, Qt, Poppler, SQLite, libpng, CUPS with
# its clients and filters, pkexec for the administrator helper, and the fonts
# and desktop icon theme the windows use.
PKGS=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6sql6-sqlite libgl-dev qt6-image-formats-plugins
  libpoppler-qt6-dev
  libsqlite3-dev sqlite3 libpng-dev
  cups cups-client cups-bsd cups-filters libcups2-dev
  pkexec
  fonts-dejavu-core adwaita-icon-theme
)
# The tests and benchmarks: GoogleTest and Google Benchmark, the X server the
# window benchmarks start, python3 (the private cupsd's port, the dead proxy),
# openssl (the HTTPS test server's certificate), poppler-utils (pdfinfo reads the
# PDFs the tests make); clang with its libFuzzer runtime for the fuzz targets.
TEST_PKGS=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  python3 openssl poppler-utils
  clang-14 libclang-rt-14-dev
)
case "${1:-}" in
  "") ;;
  --tests) PKGS+=("${TEST_PKGS[@]}") ;;
  *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" = 0 ] || SUDO=sudo
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
