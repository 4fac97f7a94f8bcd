#!/usr/bin/env bash
# Cross-builds the game and its tests for arm64 (the processor of TV boxes) with Debian's cross toolchain
# and arm64 libraries, then runs the whole suite under qemu-user on this machine.
# Folders: build-arm64 (the arm64 build), build-arm64-root (the arm64 libraries), build-arm64-host (the
# asset generator for this machine). Each can be moved with ARM64_BUILD_DIR, ARM64_ROOT, ARM64_HOST_DIR.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${ARM64_BUILD_DIR:-$here/build-arm64}")"
root="$(realpath -m "${ARM64_ROOT:-$here/build-arm64-root}")"
host="$(realpath -m "${ARM64_HOST_DIR:-$here/build-arm64-host}")"
# The arm64 preset of CMakePresets.json finds the three folders through these variables.
export ARM64_BUILD_DIR="$out" ARM64_ROOT="$root" ARM64_HOST_DIR="$host"
cd "$here"
start=$SECONDS
stamp() { echo "cross-arm64: $1 ($((SECONDS - start)) s)"; }

# This machine's tools: the native build's packages, the cross compiler and the emulator.
PACKAGES_ONLY=1 "$here/scripts/setup.sh"
need=()
for p in g++-aarch64-linux-gnu qemu-user-static dpkg-dev; do dpkg -s "$p" > /dev/null 2>&1 || need+=("$p"); done
if [ ${#need[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

# The asset generator runs on this machine.
cmake --preset assetgen -B "$host" > /dev/null
ninja -C "$host" ${JOBS:+-j "$JOBS"} assetgen > /dev/null
stamp "asset generator built"

"$here/scripts/arm64-sysroot.sh" "$root"
sys="$root/sys"
libs="$sys/usr/lib/aarch64-linux-gnu"
stamp "arm64 libraries unpacked"

mkdir -p "$out"
cat > "$out/arm64-toolchain.cmake" << CMAKE
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH "$sys" /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The libraries' own dependencies are found in the arm64 root when linking.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-rpath-link,$libs:$libs/pulseaudio")
CMAKE
# Runs an arm64 program: the cross toolchain's C library, the root's other libraries and GL drivers.
cat > "$out/run-arm64" << SH
#!/bin/sh
export QEMU_LD_PREFIX=/usr/aarch64-linux-gnu LD_LIBRARY_PATH="$libs:$libs/pulseaudio" LIBGL_DRIVERS_PATH="$libs/dri"
exec qemu-aarch64-static "\$@"
SH
chmod +x "$out/run-arm64"

cmake --preset arm64 ${CMAKE_ARGS:-} > "$out/configure.log"
ninja -C "$out" ${JOBS:+-j "$JOBS"}
file -b "$out/moatfall" | grep -q aarch64 || { echo "cross-arm64: $out/moatfall is not an arm64 program" >&2; exit 1; }
stamp "game and tests built for arm64"

cd "$out"
ctest --output-on-failure -j "$(nproc)" ${CTEST_ARGS:-}
stamp "whole suite passed under qemu-user"
