#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian package as a user would, uses it, and removes it again:
#   tools/package-test.sh [--fresh-root] [PACKAGE.deb]   (default: builds one, tools/package.sh)
# Without --fresh-root on this machine (a scratch machine: root or sudo; apt installs the
# package's dependencies); with it (as root) into a fresh Debian 12 root that mmdebstrap makes
# from Debian's mirror, so that nothing of this machine's packages helps.
# Checks: lintian -I --pedantic finds nothing (tags the package overrides aside); `lumvale
# --version` from /usr/bin; the catalogues inside the installed, stripped program; the files a
# desktop needs under /usr/share, the menu entry naming /usr/bin/lumvale; a droplet (a launcher of the profile "default", as the
# program writes them) started by gio launch with a photo, without a screen, writes the photo's
# small copy.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fresh=
if [ "${1:-}" = --fresh-root ]; then
  shift
  [ "$(id -u)" -eq 0 ] || { echo "package-test.sh: --fresh-root needs root (chroot)" >&2; exit 2; }
  fresh=$(mktemp -d)
fi
deb=$(readlink -f "${1:-$("$root/tools/package.sh" | tail -n 1)}")
source "$root/tools/packages.sh"
need_packages lintian
echo "== lintian -I --pedantic $(basename "$deb")"
lint=$(lintian -I --pedantic "$deb" 2>&1 | grep -v '^running with root privileges' || true)
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive

# `inside CMD...` runs a command where the package is installed; `$work` is a scratch folder as
# the commands there see it, `$host_work` the same folder seen from here.
if [ -n "$fresh" ]; then
  need_packages mmdebstrap
  trap 'umount "$fresh/proc" 2>/dev/null || true; rm -rf "$fresh"' EXIT
  mmdebstrap --quiet --variant=apt bookworm "$fresh" \
    "deb http://deb.debian.org/debian bookworm main" \
    "deb http://deb.debian.org/debian bookworm-updates main" \
    "deb http://deb.debian.org/debian-security bookworm-security main"
  mount -t proc proc "$fresh/proc"
  inside() { chroot "$fresh" "$@"; }
  work=/tmp/lumvale-test
  host_work=$fresh$work
  mkdir -p "$host_work"
  cp "$deb" "$host_work/lumvale.deb"
  inside apt-get update -qq
  inside apt-get install -y -qq --no-install-recommends "$work/lumvale.deb" libglib2.0-bin >/dev/null
else
  need_packages libglib2.0-bin
  inside() { "$@"; }
  work=$(mktemp -d)
  host_work=$work
  trap '"${sudo_cmd[@]}" dpkg -r lumvale >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
  "${sudo_cmd[@]}" apt-get install -y -qq "$deb" >/dev/null
fi
echo "== installed $(basename "$deb")${fresh:+ into a fresh Debian 12 root}"
inside dpkg -s lumvale | grep -E '^(Version|Depends):'
status=0
check() { if eval "$2"; then echo "  ok   $1"; else echo "  FAIL $1"; status=1; fi; }
[ -z "$lint" ] || echo "$lint" | sed 's/^/    /'
check "lintian: no error, warning, information or pedantic tag" '[ -z "$lint" ]'
check "the installed program is stripped, its catalogues' section kept" \
  'sections=$(readelf -SW "${fresh}/usr/bin/lumvale") &&
   [[ $sections == *.lumvale.files* && $sections != *.symtab* ]]'
version=$(inside dpkg-query -W -f='${Version}' lumvale)
check "lumvale --version from /usr/bin" '[ "$(inside /usr/bin/lumvale --version)" = "Lumvale $version" ]'
check "the catalogues travel with the installed program" \
  '[ "$(inside env LANG=de_DE.UTF-8 QT_QPA_PLATFORM=offscreen /usr/bin/lumvale --translate Run 2>/dev/null)" = Starten ] &&
   [ "$(inside env QT_QPA_PLATFORM=offscreen /usr/bin/lumvale --languages 2>/dev/null)" = "de it" ]'
for f in applications/example.lumvale.Lumvale.desktop metainfo/example.lumvale.Lumvale.metainfo.xml \
  icons/hicolor/256x256/apps/lumvale.png icons/hicolor/scalable/apps/lumvale.svg man/man1/lumvale.1.gz \
  doc/lumvale/copyright doc/lumvale/changelog.gz; do
  check "/usr/share/$f" "inside test -f /usr/share/$f"
done
check "the menu entry names the installed program" \
  'inside grep -qx "Exec=/usr/bin/lumvale --open %F" /usr/share/applications/example.lumvale.Lumvale.desktop'
# A droplet as the program writes one for the profile "default", started with a photo.
# A photo of 1 x 1 gray pixel, a complete baseline JPEG, so that no build is needed here.
base64 -d >"$host_work/photo one.jpg" <<'JPEG'
/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAgGBgcGBQgHBwcJCQgKDBQNDAsLDBkSEw8UHRofHh0aHBwgJC4nICIsIxwc
KDcpLDAxNDQ0Hyc5PTgyPC4zNDL/wAALCAABAAEBAREA/8QAFAABAAAAAAAAAAAAAAAAAAAACf/EABQQAQAAAAAAAAAA
AAAAAAAAAAD/2gAIAQEAAD8AKp//2Q==
JPEG
cat >"$host_work/Lumvale - default.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Lumvale - default
Exec=/usr/bin/lumvale -p:default %F
Path=/usr/bin/
MimeType=image/jpeg;image/heic;image/heif;image/avif;
DESKTOP
inside env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$work/config" \
  gio launch "$work/Lumvale - default.desktop" "$work/photo one.jpg" </dev/null 2>/dev/null || true
for _ in $(seq 50); do [ -s "$host_work/photo one_small.jpg" ] && break; sleep 0.2; done
check "a droplet started by gio launch processed a photo with the installed program" \
  '[ -s "$host_work/photo one_small.jpg" ]'
exit $status
