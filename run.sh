#!/usr/bin/env bash
# Installs what is missing, builds and starts OrvelKam. The program folder is ./home
# unless ORVELKAM_HOME names another.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
ensure_packages
# Paths below the checkout are hashed relative to it, so every clone shares the compiler cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVELKAM_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target orvelkam
export ORVELKAM_HOME="${ORVELKAM_HOME:-$PWD/home}"
mkdir -p "$ORVELKAM_HOME"
exec build/release/orvelkam "$@"
