#!/usr/bin/env bash
# Builds the model container and polygon clipper fuzzers with clang, makes their seed corpora
# and runs each for SECONDS seconds (default 60). Exits non-zero when a fuzzer finds a crash; the
# crashing input is left in the build folder's fuzz/artifacts/.
# Usage: scripts/fuzz.sh [SECONDS] [BUILD_DIR]
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${2:-$root/build-fuzz}"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DLUNVEK_BUILD_FUZZERS=ON -DLUNVEK_BUILD_TESTS=OFF \
  -DLUNVEK_BUILD_BENCHMARKS=OFF -DLUNVEK_WERROR=ON >/dev/null
cmake --build "$build" -j6 --target fuzz_model_decrypt fuzz_huffman_decode fuzz_poly_clip fuzz_make_seeds

corpus="$build/fuzz/corpus"
artifacts="$build/fuzz/artifacts"
mkdir -p "$corpus/model_decrypt" "$corpus/huffman_decode" "$corpus/poly_clip" "$artifacts"
"$build/fuzz/fuzz_make_seeds" "$corpus/model_decrypt" "$corpus/huffman_decode" "$corpus/poly_clip"

status=0
for target in model_decrypt huffman_decode poly_clip; do
  echo "fuzz.sh: running fuzz_$target for ${seconds}s"
  # Two polygons fit in 130 bytes, and a clip of them that takes seconds has lost its way.
  limits=(-max_len=300000)
  if [ "$target" = poly_clip ]; then limits=(-max_len=200 -timeout=10); fi
  if ! "$build/fuzz/fuzz_$target" -max_total_time="$seconds" "${limits[@]}" -rss_limit_mb=2048 \
       -artifact_prefix="$artifacts/${target}_" "$corpus/$target"; then
    echo "fuzz.sh: fuzz_$target found a crash (see $artifacts)" >&2
    status=1
  fi
done
exit $status
