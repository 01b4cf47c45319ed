#!/bin/bash
# Installs what building and testing need on Debian 12: the 32-bit mingw-w64
# cross compiler (posix threads, which GoogleTest's std::mutex needs), Wine
# with its 32-bit half, a virtual X display, GoogleTest's sources, CMake and
# make, ImageMagick for screenshots, the i386 X libraries Wine uses for
# monitors, native compilers for fuzzing and stand-in libraries, and the
# locale sources that make a double-byte code page for its tests.
# Safe to run again: when everything is there it does nothing.
set -euo pipefail

packages=(
  g++-mingw-w64-i686-posix wine wine32:i386 xvfb xauth googletest cmake make
  imagemagick libxinerama1:i386 libxrandr2:i386 zip gcc-multilib clang libclang-rt-dev
  locales xdotool
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#packages[@]} packages are installed"
  exit 0
fi
echo "setup: installing ${missing[*]}"

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
  else
    echo "setup: need root (or sudo) to install: ${missing[*]}" >&2
    exit 1
  fi
fi

export DEBIAN_FRONTEND=noninteractive
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${as_root[@]}" dpkg --add-architecture i386
fi
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
# Without --no-install-recommends Wine alone pulls in several hundred more packages.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
  --no-install-recommends "${packages[@]}"
