#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every source, script and build file of the project carries its
# licence line near its top, so that a file copied out of the tree still says
# under which terms it may be used.
#
#   scripts/check-licence-lines.sh [FOLDER]   (default: the project)
#
# Prints each file without the line and exits 1 if there was any.
set -euo pipefail

root="${1:-$(dirname "$0")/..}"
cd "$root"

missing=0
while IFS= read -r -d '' file; do
  if ! head -n 3 "$file" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later'; then
    echo "no licence line: $file"
    missing=$((missing + 1))
  fi
done < <(find . \( -path ./build -o -path './build-*' -o -path ./tests/fixtures -o -path ./.git -o -path ./fuzz-out \) -prune -o \
           -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.sh' -o -name '*.py' -o -name '*.cmake' \
                      -o -name '*.bash' -o -name '*.fish' -o -name CMakeLists.txt -o -name Makefile \
                      -o -name _kestrelle-cli \) -print0)

if [ "$missing" -gt 0 ]; then
  echo "$missing file(s) without a licence line"
  exit 1
fi
