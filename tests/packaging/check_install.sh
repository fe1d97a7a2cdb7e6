#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# check_install.sh BUILD SOURCE VERSION ROOT: installs BUILD under ROOT (as
# prefix /usr), checks the layout, then checks that BUILD/bin holds the same
# run-time files as the share folder.
set -euo pipefail
build=$1 source=$2 version=$3 root=$4

rm -rf "$root"
DESTDIR=$root cmake --install "$build" --prefix /usr >"$root.log" 2>&1 || {
  cat "$root.log" >&2
  exit 1
}
"$source/scripts/check-layout.sh" "$root" "$version"

faults=0
for name in tips.txt help/index.html InternalVersion translations/kestrelle_de.qm; do
  if ! cmp -s "$build/bin/$name" "$root/usr/share/kestrelle/$name"; then
    echo "FAULT: $build/bin/$name is missing or differs from the installed $name" >&2
    faults=$((faults + 1))
  fi
done
cmp -s "$build/bin/help/index.html" "$source/packaging/help/index.html" ||
  { echo "FAULT: the build tree's help/index.html is not the source's" >&2; faults=$((faults + 1)); }
[ "$faults" -eq 0 ]
