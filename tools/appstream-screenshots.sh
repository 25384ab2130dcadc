#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The AppStream file's screenshots, share/screenshots/*.png, from the English shots of
# tools/walkthrough.sh (made at twice the pixel density, with openbox), cut to the window:
#   tools/appstream-screenshots.sh [SHOTS_FOLDER]   (default build/walkthrough)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${1:-$root/build/walkthrough}
source "$root/tools/packages.sh"
need_packages imagemagick
for pair in 62-preview-at-100-C:preview 63-summary-C:summary; do
  from=$shots/${pair%%:*}.png to=$root/share/screenshots/${pair##*:}.png
  [ -f "$from" ] || { echo "appstream-screenshots.sh: no $from; run tools/walkthrough.sh" >&2; exit 1; }
  # The screen around the window is black: a border of it, then everything black cut away.
  convert "$from" -bordercolor black -border 1 -trim +repage -strip "$to"
  echo "$to"
done
