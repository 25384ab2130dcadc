#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the Debian package's build costs or gains: its program (Debian's hardening flags,
# stripped, the catalogues in their section) against the program run.sh builds, on a batch of
# real photographs and on starting up, with vipsthumbnail on the same batch as a peer:
#
#   bench/package.sh [rounds]      (default 7 interleaved rounds)
#
# Not part of the test suite. The photos come from Debian wallpaper packages fetched at run time
# into bench/data/package/ (ignored by git, never committed); a rerun reuses them. The check round
# also checks that both programs write the same bytes.
set -euo pipefail

rounds=${1:-7}
if ! [[ $rounds =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: bench/package.sh [rounds]   (a positive number, default 7)" >&2
  exit 2
fi

source "$(dirname "${BASH_SOURCE[0]}")/common.sh" package
need_packages libvips-tools

build_program
built=$lumvale
deb=$("$root/tools/package.sh" | tail -n 1)

fetch_wallpapers lomiri-wallpapers-16.04 lomiri-wallpapers-20.04
photos=()
for f in Kleiber_by_Lukas_Baubkus.jpg seeding_by_Clements_Engelhardt.jpg Dragonfly_by_Bolly.jpg \
  sunset_by_Aitzol_Berasategi.jpg Wine_by_Jakkub_Mede.jpg picosdeeuropa_by_Aitzol_Berasategi.jpg \
  free_by_Peter_Nerlich.jpg Picture_0B_by_freespace.jpg Picture_1A_by_freespace.jpg \
  Bridge_by_Sander_Klootwijk.jpg; do
  photos+=("$src/$f")
done
count=${#photos[@]}

start_work
dpkg-deb -x "$deb" "$work/package"
packaged=$work/package/usr/bin/lumvale

timed() { # what command...
  shift
  "$@"
}
# In the check round each program's outputs are kept, to be compared byte for byte.
lumvale_ran() { # what output-folder start end inputs
  if ((round == 0)); then cp -r "$2" "$work/check-$1"; fi
}
check_outputs() { :; }
vips_into() { # output folder
  vipsthumbnail --size 800x600 -o "$1/%s_vips.jpg[Q=90]" "${photos[@]}"
}
# Twenty starts in a row, each reading its catalogue table: what a launcher's start costs.
starts() { # what program
  local t0 t1 i
  t0=$EPOCHREALTIME
  for ((i = 0; i < 20; i++)); do
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen LANG=de_DE.UTF-8 \
      "$2" --translate Run >/dev/null 2>&1
  done
  t1=$EPOCHREALTIME
  record "$1" "$t0" "$t1"
}
run_step() { # what
  case $1 in
    built) lumvale=$built run_lumvale built -- "${photos[@]}" ;;
    packaged) lumvale=$packaged run_lumvale packaged -- "${photos[@]}" ;;
    vips) run_contestant vips vips_into ;;
    starts-built) starts starts-built "$built" ;;
    starts-packaged) starts starts-packaged "$packaged" ;;
  esac
}

echo "== $(basename "$deb"): the program $(stat -c %s "$packaged") bytes (built: $(stat -c %s "$built"))"
echo "== $count photos, $(du -cb "${photos[@]}" | tail -n 1 | cut -f 1) bytes, from $src"
machine_notes "$(vipsthumbnail --vips-version)"
steps=(built packaged vips starts-built starts-packaged)
check_round "${steps[@]}"
for f in "$work/check-built"/*.jpg; do
  cmp -s "$f" "$work/check-packaged/$(basename "$f")" ||
    die "the packaged program wrote other bytes for $(basename "$f")"
done
echo "both programs wrote the same $count files, byte for byte"
timed_rounds "${steps[@]}"

echo
echo "== medians of $rounds rounds (wall time)"
/usr/bin/python3 - "$times" <<'PYTHON'
import statistics, sys
runs = {}
for line in open(sys.argv[1]):
    _, what, t0, t1 = line.split("\t")
    runs.setdefault(what, []).append(float(t1.replace(",", ".")) - float(t0.replace(",", ".")))
median = {what: statistics.median(times) for what, times in runs.items()}
for what, base, unit, per in (("built", "built", "s", 1), ("packaged", "built", "s", 1),
                              ("vips", "built", "s", 1),
                              ("starts-built", "starts-built", "ms a start", 20),
                              ("starts-packaged", "starts-built", "ms a start", 20)):
    value = median[what] / per * (1000 if per > 1 else 1)
    print(f"{what:16} {value:8.3f} {unit:11} {median[what] / median[base]:5.2f} x {base}")
PYTHON
