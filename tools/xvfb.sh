# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that show windows on a virtual X server:
#   need_packages PACKAGE...   from tools/packages.sh
#   start_xvfb WIDTHxHEIGHT    starts Xvfb on a free display, sets $display and $xvfb, and
#                              openbox on it where installed, so that windows are managed
#                              (placed, decorated, focused) as on a desktop
source "$(dirname "${BASH_SOURCE[0]}")/packages.sh"

start_xvfb() {
  display=:$((80 + RANDOM % 19))
  Xvfb "$display" -screen 0 "$1x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
  if command -v openbox >/dev/null; then
    DISPLAY=$display openbox >/dev/null 2>&1 &
    sleep 0.5
  fi
}
