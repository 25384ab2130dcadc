#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the built tree as a user would into a prefix that is not on PATH and has a blank in
# its name, stripped, and checks what a desktop and a distribution read from it:
#   test-install.sh BUILD_FOLDER VERSION
set -euo pipefail
build=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/scratch prefix"
cmake --install "$build" --prefix "$prefix" --strip >/dev/null
status=0
check() { if eval "$2"; then echo "ok   $1"; else echo "FAIL $1"; status=1; fi; }
program=$prefix/bin/lumvale
entry=$prefix/share/applications/example.lumvale.Lumvale.desktop
check "the program is stripped, its catalogues' section kept" \
  'sections=$(readelf -SW "$program") && [[ $sections == *.lumvale.files* && $sections != *.symtab* ]]'
check "the stripped program keeps its catalogues" \
  '[ "$("$program" --languages 2>/dev/null)" = "de it" ] &&
   [ "$(LANG=de_DE.UTF-8 LC_ALL= "$program" --translate Run 2>/dev/null)" = Starten ]'
check "the menu entry names the installed program by its path" \
  '[ "$(sed -n "s/^Exec=//p" "$entry")" = "\"$program\" --open %F" ]'
check "the menu entry is valid" 'desktop-file-validate "$entry"'
check "the window class the program's windows carry" \
  'grep -qx "StartupWMClass=Lumvale" "$entry"'
check "the manual page and the changelog, compressed" \
  'zcat "$prefix/share/man/man1/lumvale.1.gz" | grep -q "^\.TH LUMVALE 1 \"[0-9-]*\" \"Lumvale $version\"" &&
   zcat "$prefix/share/doc/lumvale/changelog.gz" | head -n 1 | grep -qx "lumvale ($version) unstable; urgency=medium"'
check "the AppStream file lists this release with its notes" \
  'grep -A2 "<release .*version=\"$version\" date=\"[0-9-]*T" "$prefix/share/metainfo/example.lumvale.Lumvale.metainfo.xml" | grep -q "<p>"'
exit $status
