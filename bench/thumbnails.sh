#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times the input list's thumbnails of 1,000 photos of 12 to 24 megapixels against libjpeg-turbo's
# own decode at 1/8, the window's longest pause meanwhile, and the preview of a 24-megapixel
# photo against the whole program on it: bench/thumbnails.sh [photos] [runs].
# The photos are Debian's wallpapers (lomiri-wallpapers-16.04 and -20.04, fetched into
# bench/data/thumbnails/ on first use), hard-linked a thousand times under other names.
set -euo pipefail
source "$(dirname "$0")/common.sh" thumbnails
build_program
fetch_wallpapers --copy-from "$root/bench/data/engine/debs" lomiri-wallpapers-16.04 \
  lomiri-wallpapers-20.04
cmake --build "$build" --target thumbnails_bench -j"$(nproc)" >/dev/null
exec "$build/bench/thumbnails_bench" "$src" "${1:-1000}" "${2:-5}"
