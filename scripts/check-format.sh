#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every tracked C++ file is laid out as .clang-format says
# (`make format` lays them out). Part of `make test`.
#
#   scripts/check-format.sh [FOLDER]   (default: the project)
#
# Prints each place that differs and exits 1 if there was any.
set -euo pipefail

root="${1:-$(dirname "$0")/..}"
cd "$root"

if ! command -v clang-format >/dev/null 2>&1; then
  echo "check-format.sh: clang-format is not installed (scripts/install-deps.sh installs it)" >&2
  exit 2
fi
# The tracked files; outside a git checkout (an unpacked source archive),
# every C++ file of the project's own folders.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z '*.cpp' '*.h'
else
  find src tests bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \) -print0
fi | xargs -0 -r clang-format --dry-run -Werror
