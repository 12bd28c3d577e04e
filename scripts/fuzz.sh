#!/usr/bin/env bash
# Builds the model container fuzzers with clang, makes their seed corpora with the writer and
# runs each for SECONDS seconds (default 60). Exits non-zero when a fuzzer finds a crash; the
# crashing input is left in the build folder's fuzz/artifacts/.
# Usage: scripts/fuzz.sh [SECONDS] [BUILD_DIR]
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${2:-$root/build-fuzz}"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DLUNVEK_BUILD_FUZZERS=ON -DLUNVEK_BUILD_TESTS=OFF \
  -DLUNVEK_BUILD_BENCHMARKS=OFF -DLUNVEK_WERROR=ON >/dev/null
cmake --build "$build" -j6 --target fuzz_model_decrypt fuzz_huffman_decode fuzz_make_seeds

corpus="$build/fuzz/corpus"
artifacts="$build/fuzz/artifacts"
mkdir -p "$corpus/model_decrypt" "$corpus/huffman_decode" "$artifacts"
"$build/fuzz/fuzz_make_seeds" "$corpus/model_decrypt" "$corpus/huffman_decode"

status=0
for target in model_decrypt huffman_decode; do
  echo "fuzz.sh: running fuzz_$target for ${seconds}s"
  if ! "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=300000 -rss_limit_mb=2048 \
       -artifact_prefix="$artifacts/${target}_" "$corpus/$target"; then
    echo "fuzz.sh: fuzz_$target found a crash (see $artifacts)" >&2
    status=1
  fi
done
exit $status
