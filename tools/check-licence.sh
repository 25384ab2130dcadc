#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when the licence is not stated: LICENSE must hold the GNU GPL version 3, and every source
# file (C++, shell, Python, CMake) must name GPL-3.0-or-later by SPDX in its first two lines.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
status=0
if ! grep -q "GNU GENERAL PUBLIC LICENSE" LICENSE 2>/dev/null || ! grep -q "Version 3, 29 June 2007" LICENSE; then
  echo "LICENSE does not hold the GNU General Public License, version 3" >&2
  status=1
fi
# Tracked and new files alike; files deleted from the working tree are gone.
mapfile -t sources < <(
  { git ls-files --cached --others --exclude-standard '*.cpp' '*.h' '*.h.in' '*.sh' '*.py' \
      '*CMakeLists.txt' '*.bash-completion' run.sh test.sh .ci/run 2>/dev/null ||
      find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' -o -name '*.sh' \) -print; } |
    sort -u | while read -r f; do [ -f "$f" ] && echo "$f"; done)
for f in "${sources[@]}"; do
  if ! head -n 2 "$f" | grep -q "SPDX-License-Identifier: GPL-3.0-or-later"; then
    echo "$f: no SPDX-License-Identifier: GPL-3.0-or-later in its first two lines" >&2
    status=1
  fi
done
if ! grep -q "<project_license>GPL-3.0-or-later</project_license>" share/*.metainfo.xml; then
  echo "the AppStream file does not name GPL-3.0-or-later" >&2
  status=1
fi
[ $status -eq 0 ] && echo "licence stated: LICENSE and ${#sources[@]} source files"
exit $status
