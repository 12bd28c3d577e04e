#!/usr/bin/env bash
# Builds the libFuzzer targets (model container, Huffman decoder, polygon clipper, field kernels)
# with clang and runs them side by side, one core each, in one of two ways:
#
#   scripts/fuzz.sh --replay [BUILD_DIR]
#       The reproducible check that the test command runs. Replays every input of the committed
#       regression corpus (fuzz/regressions/<target>/: the seeds and every input a fuzzer has ever
#       failed on), then runs each target a fixed number of times from that corpus with a fixed
#       seed. The same code then always gives the same verdict.
#   scripts/fuzz.sh [SECONDS] [BUILD_DIR]
#       Exploration: each target for SECONDS seconds (default 60) with a random seed.
#
# Exits non-zero when a target crashes or times out; the failing input is left in the build
# folder's fuzz/artifacts/. Add it to fuzz/regressions/<target>/ once the fault is mended.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
mode=explore
if [ "${1:-}" = --replay ]; then
  mode=replay
  shift
  seconds=0
else
  seconds="${1:-60}"
  [ $# -gt 0 ] && shift
fi
build="${1:-$root/build-fuzz}"

targets=(model_decrypt huffman_decode poly_clip field_kernels)
# Fixed-seed runs per target in the replay: about a minute each on one core.
declare -A replay_runs=([model_decrypt]=1000000 [huffman_decode]=250000 [poly_clip]=20000 [field_kernels]=8000)

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DLUNVEK_BUILD_FUZZERS=ON -DLUNVEK_BUILD_TESTS=OFF \
  -DLUNVEK_BUILD_BENCHMARKS=OFF -DLUNVEK_WERROR=ON >/dev/null
cmake --build "$build" -j6 $(printf -- '--target fuzz_%s ' "${targets[@]}")

corpus="$build/fuzz/corpus"
artifacts="$build/fuzz/artifacts"
mkdir -p "$artifacts"

# Limits of one input. Two polygons fit in 130 bytes, and a clip of them that takes seconds has
# lost its way; field texts are short, but long ones must not hang a kernel either.
limits_of() {
  case "$1" in
    poly_clip) echo "-max_len=200 -timeout=10" ;;
    field_kernels) echo "-max_len=20000 -timeout=10" ;;
    *) echo "-max_len=300000" ;;
  esac
}

run_target() {
  local target=$1
  local program="$build/fuzz/fuzz_$target"
  local regressions="$root/fuzz/regressions/$target"
  local common=(-rss_limit_mb=2048 -artifact_prefix="$artifacts/${target}_")
  # A fresh working corpus from the committed one: the fuzzer adds what it finds there.
  rm -rf "$corpus/$target"
  mkdir -p "$corpus/$target"
  cp "$regressions"/* "$corpus/$target/"
  if [ "$mode" = replay ]; then
    echo "fuzz.sh: replaying $(ls "$regressions" | wc -l) inputs of fuzz_$target"
    # Single inputs run with the same time limit as fuzzing (libFuzzer's own is 20 minutes).
    "$program" -timeout=10 "${common[@]}" "$regressions"/* || return 1
    echo "fuzz.sh: running fuzz_$target ${replay_runs[$target]} times with seed 1"
    # shellcheck disable=SC2046
    "$program" -seed=1 -runs="${replay_runs[$target]}" $(limits_of "$target") "${common[@]}" "$corpus/$target"
  else
    echo "fuzz.sh: running fuzz_$target for ${seconds}s"
    # shellcheck disable=SC2046
    "$program" -max_total_time="$seconds" $(limits_of "$target") "${common[@]}" "$corpus/$target"
  fi
}

pids=()
for target in "${targets[@]}"; do
  run_target "$target" > "$build/fuzz/$target.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  rc=0
  wait "${pids[$i]}" || rc=$?
  cat "$build/fuzz/$target.log"
  if [ "$rc" -ne 0 ]; then
    echo "fuzz.sh: fuzz_$target failed (see $artifacts)" >&2
    status=1
  fi
done
exit $status
