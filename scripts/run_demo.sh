#!/usr/bin/env bash
# Sets up the machine, builds the engine with its Java side and the bundled demonstration
# resources, and runs the Java demo on the bundled synthetic plate frame.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 4)
[ "$jobs" -gt 12 ] && jobs=12
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs" --target lunvek_plate lunvek_plate_java lunvek_plate_demo lunvek_plate_demo_resources

resources=build/resources/plate_demo
frame=${1:-$resources/frames/plate_one.nv21}
format=${2:-1}  # 1 NV21, 10 RGBA, 13 BGR
echo "== recognising $frame (1280 x 720) with $resources"
# The stages write step-by-step diagnostics on standard output; show only the demo's report.
java -Djava.library.path=build -cp build/lunvek_plate.jar:build/lunvek_plate_demo.jar \
  com.nolta.qal.lunvek.plate.demo.PlateDemo "$resources" "$frame" 1280 720 "$format" 2>/dev/null \
  | grep -E "^(plate [0-9]+:|  [a-z ]+:|[0-9]+ plate\(s\) found)"
