#!/bin/bash
# Installs what building, running and testing need on Debian 12: the 32-bit
# mingw-w64 cross compiler (posix threads, which GoogleTest's std::mutex
# needs), Wine with its 32-bit half and its own fonts, one font family with
# the metrics of the usual Windows faces (Liberation: Arial, Times New Roman,
# Courier New), a virtual X display and a VNC server for it, GoogleTest's
# sources, CMake and make, ImageMagick for screenshots, the i386 X libraries
# Wine uses for monitors, native compilers for fuzzing and stand-in
# libraries, the locale sources that make a double-byte code page for its
# tests, xdotool for real input and ShellCheck for the scripts.
# Installs only what is missing and upgrades nothing that is there; when
# everything is there it does nothing.
set -euo pipefail

packages=(
  g++-mingw-w64-i686-posix wine wine32:i386 fonts-wine fonts-liberation xvfb xauth x11vnc
  googletest cmake make imagemagick libxinerama1:i386 libxrandr2:i386 zip gcc-multilib clang
  libclang-rt-dev locales xdotool shellcheck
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

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "setup: adding the i386 architecture to dpkg (Wine's 32-bit half comes from it)"
  "${as_root[@]}" dpkg --add-architecture i386
fi
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
# Only the missing packages are named, and --no-upgrade leaves any of them
# that another step installed meanwhile as it is. Without
# --no-install-recommends Wine alone pulls in several hundred more packages;
# the fonts it would recommend are named above.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
  --no-install-recommends --no-upgrade "${missing[@]}"
