#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package: tools/package.sh [OUTPUT_FOLDER]  (default: build-package/)
# A Release build of the program alone with the installation prefix /usr in build-package/, with
# the compiler and linker flags Debian builds its packages with (dpkg-buildflags, every hardening
# feature), then CPack, which strips the program; prints the path of lumvale_<version>_<arch>.deb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh" --packages-only >/dev/null  # dpkg-dev among them
cd "$root"  # dpkg-buildflags maps this folder away from the debugging paths
build=$root/build-package
out=$(mkdir -p "${1:-$build}" && cd "${1:-$build}" && pwd)
# CMake reads CXXFLAGS and LDFLAGS when it first configures a tree, and no CPPFLAGS: a fresh tree
# each time, so that changed flags count, and the preprocessor's flags given to the compiler.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flags() { dpkg-buildflags --get "$1"; }
rm -f "$build/CMakeCache.txt"
CXXFLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" LDFLAGS=$(flags LDFLAGS) ASMFLAGS=$(flags ASFLAGS) \
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DLUMVALE_TESTS=OFF -DLUMVALE_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
# The package of this version, not whichever an older build left beside it sorts last.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$out/lumvale_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "package.sh: $deb was not made" >&2; exit 1; }
echo "$deb"
