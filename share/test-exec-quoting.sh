#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The menu entry's Exec key as the installation writes it, read back by GLib (what menus and file
# managers use): for program paths with blanks, quotes, shell characters and control characters,
# the entry is valid and `gio launch` starts exactly that program with the files.
#   test-exec-quoting.sh SHARE_FOLDER   (exit code 77, skipped, without gio)
set -euo pipefail
share=$1
for tool in gio desktop-file-validate cmake; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
names=("plain" "with blank" 'quote"d' 'back\slash' 'dollar$HOME' 'back`tick' "it's" '(x);~#&|<>*?'
       $'tab\there' $'new\nline')
for name in "${names[@]}"; do
  bin="$work/$name/bin"
  mkdir -p "$bin"
  # The stub records how it was started: its own path, then its arguments, one per line.
  printf '#!/bin/sh\nprintf "%%s\\n" "$0" "$@" >"%s/started"\n' "$work" >"$bin/lumvale"
  chmod +x "$bin/lumvale"
  entry=$work/entry.desktop
  cat >"$work/write.cmake" <<'CMAKE'
include("${SHARE}/desktop-entry.cmake")
lumvale_write_desktop_entry("${SHARE}/example.lumvale.Lumvale.desktop.in" "${OUT}" "${PROGRAM}")
CMAKE
  cmake -DSHARE="$share" -DOUT="$entry" -DPROGRAM="$bin/lumvale" -P "$work/write.cmake"
  rm -f "$work/started"
  env -u DISPLAY -u WAYLAND_DISPLAY gio launch "$entry" "$work/photo one.jpg" 2>"$work/gio" || true
  for _ in $(seq 50); do [ -s "$work/started" ] && break; sleep 0.1; done
  expected=$(printf '%s\n' "$bin/lumvale" --open "$work/photo one.jpg")
  shown=${name//$'\t'/\\t}
  shown=${shown//$'\n'/\\n}
  if desktop-file-validate "$entry" && [ -f "$work/started" ] &&
    [ "$(cat "$work/started")" = "$expected" ]; then
    echo "ok   $shown"
  else
    echo "FAIL $shown: $(grep '^Exec=' "$entry"); gio: $(cat "$work/gio")"
    status=1
  fi
done
exit $status
