#!/usr/bin/env bash
# Builds the model container, polygon clipper and field kernel fuzzers with clang, makes their
# seed corpora and runs each for SECONDS seconds (default 60). Exits non-zero when a fuzzer finds
# a crash; the crashing input is left in the build folder's fuzz/artifacts/.
# Usage: scripts/fuzz.sh [SECONDS] [BUILD_DIR]
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${2:-$root/build-fuzz}"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DLUNVEK_BUILD_FUZZERS=ON -DLUNVEK_BUILD_TESTS=OFF \
  -DLUNVEK_BUILD_BENCHMARKS=OFF -DLUNVEK_WERROR=ON >/dev/null
cmake --build "$build" -j6 --target fuzz_model_decrypt fuzz_huffman_decode fuzz_poly_clip fuzz_field_kernels \
  fuzz_make_seeds

corpus="$build/fuzz/corpus"
artifacts="$build/fuzz/artifacts"
mkdir -p "$corpus/model_decrypt" "$corpus/huffman_decode" "$corpus/poly_clip" "$corpus/field_kernels" "$artifacts"
"$build/fuzz/fuzz_make_seeds" "$corpus/model_decrypt" "$corpus/huffman_decode" "$corpus/poly_clip"
# Field kernel seeds: a style byte, then an amount in figures or in capitals.
printf '\x80\xef\xbf\xa51,234.50' > "$corpus/field_kernels/figures"
printf '\x81-1\xef\xbc\x8c234.5' > "$corpus/field_kernels/wide_comma"
# A pattern and a text for the regex kernels (the style byte cuts after the pattern).
printf '\x54\\d+A12B345' > "$corpus/field_kernels/pattern"
printf '\x7e12345678901.5\xe5\xa3\xb9\xe4\xbd\xb0\xe5\x9c\x86\xe6\x95\xb4' > "$corpus/field_kernels/both"
# Dates, times, ranges and goods names, and long runs of dots and digits before a date (the
# layout patterns once backtracked on those for seconds).
printf '\x7e2019\xe5\xb9\xb405\xe6\x9c\x8812\xe6\x97\xa5 12:30-2029.05.12' > "$corpus/field_kernels/date_range"
printf '\x40*\xe6\xb1\xbd\xe6\xb2\xb9*92\xe8\xbd\xa6\xe7\x94\xa8\xe4\xba\xac' > "$corpus/field_kernels/fuel"
{ printf '\x40'; head -c 15000 /dev/zero | tr '\0' '.'; printf '12MAR2019'; } > "$corpus/field_kernels/long_dots"
{ printf '\x40'; head -c 15000 /dev/zero | tr '\0' '1'; printf 'MAR2019'; } > "$corpus/field_kernels/long_digits"
# A country code and name line, and an English name and name line, for the passport kernels.
printf '\x7eCHN\xe7\x94\xb2/JIASURNAME,GIVEN\xe4\xb9\x99/YI' > "$corpus/field_kernels/passport"

# The targets run side by side, one core each; each one's output is shown after all have ended.
targets=(model_decrypt huffman_decode poly_clip field_kernels)
pids=()
for target in "${targets[@]}"; do
  echo "fuzz.sh: running fuzz_$target for ${seconds}s"
  limits=(-max_len=300000)
  # Two polygons fit in 130 bytes, and a clip of them that takes seconds has lost its way.
  if [ "$target" = poly_clip ]; then limits=(-max_len=200 -timeout=10); fi
  # Field texts are short, but long ones must not hang a kernel either.
  if [ "$target" = field_kernels ]; then limits=(-max_len=20000 -timeout=10); fi
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" "${limits[@]}" -rss_limit_mb=2048 \
    -artifact_prefix="$artifacts/${target}_" "$corpus/$target" > "$build/fuzz/$target.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  rc=0
  wait "${pids[$i]}" || rc=$?
  cat "$build/fuzz/$target.log"
  if [ "$rc" -ne 0 ]; then
    echo "fuzz.sh: fuzz_$target found a crash (see $artifacts)" >&2
    status=1
  fi
done
exit $status
