#!/usr/bin/env bash
# Builds the two image libraries JUCE's graphics need for the Windows build, from Debian's
# own source packages, with the MinGW-w64 toolchain: Debian removes JUCE's bundled copies
# and ships no MinGW build of them. zlib comes from libz-mingw-w64-dev.
#
# Usage: scripts/windows-deps.sh [prefix]   (default: ~/.cache/quillby-windows-deps)
# The result is cached: a second run with the same prefix does nothing. Needs no root:
# the source lists live in a private apt state under the cache folder.
set -euo pipefail
cd "$(dirname "$0")/.."

PREFIX=${1:-${XDG_CACHE_HOME:-$HOME/.cache}/quillby-windows-deps}
PREFIX=$(realpath -m "$PREFIX")
STAMP="$PREFIX/.built-v1"
if [ -f "$STAMP" ]; then
    exit 0
fi

WORK="$PREFIX/src"
APT="$PREFIX/apt"
rm -rf "$WORK"
mkdir -p "$WORK" "$APT/lists/partial" "$APT/cache/archives/partial"

# A deb-src entry for the mirror the machine already uses, without touching /etc/apt.
MIRROR=$(grep -rhoE 'https?://[^ ]*debian/?( |$)' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null \
         | grep -v security | head -n1 | tr -d ' ' || true)
MIRROR=${MIRROR:-http://deb.debian.org/debian}
CODENAME=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
echo "deb-src $MIRROR $CODENAME main" > "$APT/sources.list"
APT_OPTS=(-o "Dir::Etc::SourceList=$APT/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
          -o "Dir::State::Lists=$APT/lists" -o "Dir::Cache=$APT/cache" -o "Debug::NoLocking=1"
          -o "APT::Sandbox::User=root")
apt-get "${APT_OPTS[@]}" update -qq
(cd "$WORK" && apt-get "${APT_OPTS[@]}" source -qq --download-only libpng1.6 libjpeg-turbo \
    && for dsc in *.dsc; do dpkg-source -x --no-check "$dsc" > /dev/null; done)

TOOLCHAIN=$(realpath cmake/MinGW-w64.cmake)
COMMON=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_INSTALL_PREFIX="$PREFIX")

PNG_SRC=$(find "$WORK" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n1)
cmake -S "$PNG_SRC" -B "$WORK/build-png" "${COMMON[@]}" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON
cmake --build "$WORK/build-png" -j 2
cmake --install "$WORK/build-png"

JPEG_SRC=$(find "$WORK" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n1)
cmake -S "$JPEG_SRC" -B "$WORK/build-jpeg" "${COMMON[@]}" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF -DCMAKE_SYSTEM_PROCESSOR=AMD64
cmake --build "$WORK/build-jpeg" -j 2
cmake --install "$WORK/build-jpeg"
# JUCE's JPEG loader includes the library's internal header too.
cp "$JPEG_SRC/jpegint.h" "$PREFIX/include/"

rm -rf "$WORK"
touch "$STAMP"
echo "Windows image libraries in $PREFIX"
