#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Completes lumvale's command lines as bash would and checks the offers:
# test-completion.sh COMPLETION-FILE LUMVALE
set -euo pipefail
completion=$1
program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_CONFIG_HOME/Lumvale" "$work/tree/Trip" "$work/tree/Tea time"
printf '[profiles]\nWeb\\quality=80\nWide%%20one\\quality=70\n' >"$XDG_CONFIG_HOME/Lumvale/Lumvale.ini"
touch "$work/tree/a.JPG" "$work/tree/b.heic" "$work/tree/notes.txt"
# shellcheck source=/dev/null
source "$completion"
status=0
offers() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  _lumvale "$program" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd'|'
}
expect() {
  local want=$1
  shift
  local got
  got=$(offers "$@")
  if [ "$got" != "$want" ]; then
    echo "lumvale ${*:2}: offered '$got', expected '$want'"
    status=1
  fi
}
cd "$work/tree"
expect '--no-addition|--no-keep-date|--no-keep-info|--no-keep-location|--no-overwrite|--no-profile-colour|--no-recursive|--no-skip-errors|--no-upright' lumvale --no
expect '--width' lumvale -W 5 --wi
expect 'Web|Wide one|default' lumvale -p ''
expect 'Web|Wide one' lumvale --profile W
expect 'Tea time|Trip' lumvale -o T
expect '' lumvale -q ''
expect 'Tea time|Trip|a.JPG|b.heic' lumvale -W 800 ''
[ $status -eq 0 ] && echo "completion offers what it should"
exit $status
