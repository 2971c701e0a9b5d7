#!/bin/bash
# Installs what is missing, builds the utility, installs it under /usr/local
# (its administrator helper must be root-owned to be trusted) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
SUDO=""
[ "$(id -u)" = 0 ] || SUDO=sudo
cmake -S . -B build/app -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOV_TESTS=OFF \
      -DCMAKE_INSTALL_PREFIX=/usr/local
cmake --build build/app
$SUDO cmake --install build/app
exec /usr/local/bin/ostrevane-utility "$@"
