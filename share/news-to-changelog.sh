#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the package's changelog, in Debian's format and compressed as Debian ships it, from the
# project's NEWS (the format appstreamcli news-to-metainfo reads):
#   news-to-changelog.sh NEWS PACKAGE "NAME <MAIL>" OUT.gz
# Every release becomes an entry with its bullets; the headings between them are left out.
set -euo pipefail
news=$1 package=$2 maintainer=$3 out=$4
entry() {  # version, date, bullets
  [ -n "$1" ] || return 0
  local when
  if ! [[ $2 =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] ||
    ! when=$(LC_ALL=C date -u -R -d "$2 00:00:00 UTC" 2>/dev/null); then
    echo "news-to-changelog.sh: $news: version $1 needs a line Released: YYYY-MM-DD" >&2
    exit 1
  fi
  printf '%s (%s) unstable; urgency=medium\n\n%s\n -- %s  %s\n\n' "$package" "$1" "$3" \
    "$maintainer" "$when"
}
changelog() {
  local version= date= bullets= line
  while IFS= read -r line || [ -n "$line" ]; do
    case $line in
      "Version "*) entry "$version" "$date" "$bullets"; version=${line#Version } date= bullets= ;;
      "Released: "*) date=${line#Released: } ;;
      " * "*) bullets+="  ${line# }"$'\n' ;;
      "   "*[![:space:]]*) bullets+="    ${line#   }"$'\n' ;;
    esac
  done <"$news"
  entry "$version" "$date" "$bullets"
}
trap 'rm -f "$out.tmp"' EXIT
changelog | gzip -9n >"$out.tmp"
mv "$out.tmp" "$out"
