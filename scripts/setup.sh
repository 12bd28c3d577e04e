#!/usr/bin/env bash
# Installs everything the build, the tests and the demo need on a fresh Debian 12 machine
# that has only g++, cmake and git. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libopencv-dev libspdlog-dev libfmt-dev libcjson-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  openjdk-17-jdk-headless
  libzbar-dev libqrencode-dev
  libpcre2-dev
  python3 python3-onnx python3-numpy
  clang libclang-rt-14-dev
)

# The aarch64 cross build and the emulator its tests run under. libopencv-dev and libzbar-dev
# cannot be installed for a second architecture: the host's give the headers, and these give the
# arm64 libraries (cmake/multiarch_libraries.cmake). A library added to the engine or the test
# program needs its arm64 package here too. LUNVEK_SKIP_ARM64=1 leaves them out.
arm64_packages=(
  crossbuild-essential-arm64 qemu-user
  libopencv-core-dev:arm64 libopencv-imgproc-dev:arm64 libopencv-dnn-dev:arm64
  libopencv-calib3d406:arm64
  libspdlog-dev:arm64 libfmt-dev:arm64 libcjson-dev:arm64 zlib1g-dev:arm64 libzbar0:arm64
  libgtest-dev:arm64 libgmock-dev:arm64 libqrencode-dev:arm64
)
if [ "${LUNVEK_SKIP_ARM64:-0}" != 1 ]; then packages+=("${arm64_packages[@]}"); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
if [ "${LUNVEK_SKIP_ARM64:-0}" != 1 ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $SUDO dpkg --add-architecture arm64
fi
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
