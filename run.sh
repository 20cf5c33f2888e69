#!/usr/bin/env bash
# Installs what is missing, builds everything and starts the globe program.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTERRAX_TESTS=OFF
cmake --build build -j "$(nproc)"
if [ -x build/program/TerraxMinoka ]; then
  cd build/program
  exec ./TerraxMinoka "$@"
fi
echo "Build finished. The globe program TerraxMinoka is not built yet; the libraries are in build/program."
