#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package: tools/package.sh [OUTPUT_FOLDER]  (default: build-package/)
# The program alone, built in build-package/ with the installation prefix /usr and the compiler
# and linker flags Debian builds its packages with (dpkg-buildflags with every hardening
# feature), then CPack, which strips the program; prints the path of lumvale_<version>_<arch>.deb.
# DEB_BUILD_OPTIONS counts as in Debian's own builds: noopt (no -O3 added), nostrip.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-package
out=$(mkdir -p "${1:-$build}" && cd "${1:-$build}" && pwd)
"$root/tools/setup.sh" --packages-only >/dev/null  # dpkg-dev among them
cd "$root"  # dpkg-buildflags maps this folder away from the debugging paths
# Debian's flags are all the compiler gets (CMake's build type "None"), with -O3 asked for as a
# maintainer would: the optimisation every other build of the program has and is measured with.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
export DEB_CPPFLAGS_MAINT_APPEND=-DNDEBUG
case " ${DEB_BUILD_OPTIONS:-} " in
  *" noopt "*) ;;
  *) export DEB_CXXFLAGS_MAINT_APPEND=-O3 ;;
esac
strip=ON
case " ${DEB_BUILD_OPTIONS:-} " in *" nostrip "*) strip=OFF ;; esac
flags() { dpkg-buildflags --get "$1"; }
# CMake reads CXXFLAGS and LDFLAGS when it first configures a tree, and no CPPFLAGS: a fresh tree
# each time, so that changed flags count, and the preprocessor's flags given to the compiler.
rm -f "$build/CMakeCache.txt"
CXXFLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" LDFLAGS=$(flags LDFLAGS) \
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DLUMVALE_TESTS=OFF -DLUMVALE_BENCH=OFF -DLUMVALE_PACKAGE_STRIP=$strip >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
# The package of this version, not whichever an older build left beside it sorts last.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$out/lumvale_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "package.sh: $deb was not made" >&2; exit 1; }
echo "$deb"
