#!/usr/bin/env bash
# Sets up the machine, builds the engine, and runs the main job on the embedded default
# resources.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 4)
[ "$jobs" -gt 12 ] && jobs=12
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs" --target lunvek_plate

echo "Built the engine library: $(ls build/liblunvek_plate.so)"
echo "The Java demo that recognises plates on the default resources is not there yet;"
echo "it arrives with the plate pipeline. Only the library is built for now."
