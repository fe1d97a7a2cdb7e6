#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of a configured and built tree into a scratch
# folder and checks it: its fields, its dependencies on the libraries the
# programs link, the files it unpacks (scripts/check-layout.sh), Debian's
# policy as lintian reads it (no error, no warning), and that apt can
# resolve it for installation (a simulation; nothing is installed).
#
#   scripts/check-package.sh [BUILD]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
config=$build/CPackConfig.cmake
if [ ! -f "$config" ]; then
  echo "$config is missing: configure and build $build first (make build)" >&2
  exit 2
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

faults=0
fault() {
  echo "FAULT: $*" >&2
  faults=$((faults + 1))
}

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$config")
# The package's version: the program's, then the Debian revision.
revision=$(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_RELEASE "\(.*\)")$/\1/p' "$config")
package_version=$version${revision:+-$revision}
arch=$(dpkg --print-architecture)
deb=$scratch/kestrelle_${package_version}_${arch}.deb

cpack --config "$config" -B "$scratch" >"$scratch/cpack.log" 2>&1 || {
  cat "$scratch/cpack.log" >&2
  exit 1
}
if [ ! -f "$deb" ]; then
  echo "cpack made no $(basename "$deb"):" >&2
  ls "$scratch" >&2
  exit 1
fi

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kestrelle ] || fault "Package is '$(field Package)'"
[ "$(field Version)" = "$package_version" ] || fault "Version is '$(field Version)', not $package_version"
[ "$(field Architecture)" = "$arch" ] || fault "Architecture is '$(field Architecture)'"
[ "$(field Section)" = utils ] || fault "Section is '$(field Section)'"
[[ "$(field Homepage)" == https://* ]] || fault "Homepage is '$(field Homepage)'"
[ -n "$(field Maintainer)" ] || fault "no Maintainer"
[ "$(field Description | wc -l)" -ge 3 ] || fault "the Description has no long text"

# The runtime libraries (from dpkg-shlibdeps) and the tools the program runs.
depends=$(field Depends)
# One package name a line, versions and alternatives dropped.
names=$(sed 's/ *([^)]*)//g; s/ *|[^,]*//g; s/, */\n/g' <<<"$depends")
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libxcb1 \
  libxcb-keysyms1 libxcb-screensaver0 libqt6dbus6 qt6-qpa-plugins libqt6svg6 libzxcvbn0 shared-mime-info \
  desktop-file-utils xdg-utils; do
  grep -q -x -F "$package" <<<"$names" || fault "Depends does not name $package: $depends"
done
# Each package once: a name listed twice (by hand and by dpkg-shlibdeps)
# hides which of its version limits counts.
while read -r twice; do fault "Depends names $twice more than once: $depends"; done < <(sort <<<"$names" | uniq -d)

# Files: all under /usr, owned by root, programs stripped.
dpkg-deb -c "$deb" >"$scratch/contents"
if awk '$2 != "root/root"' "$scratch/contents" | grep -q .; then
  fault "files not owned by root: $(awk '$2 != "root/root" { print $6 }' "$scratch/contents" | head -3)"
fi
if awk '{ print $6 }' "$scratch/contents" | grep -v -E '^\./(usr(/.*)?)?$' | grep -q .; then
  fault "files outside /usr: $(awk '{ print $6 }' "$scratch/contents" | grep -v -E '^\./(usr(/.*)?)?$' | head -3)"
fi

root=$scratch/root
dpkg-deb -x "$deb" "$root"
"$(dirname "$0")/check-layout.sh" "$root" "$version" || faults=$((faults + 1))
for program in kestrelle kestrelle-cli; do
  if readelf -S "$root/usr/bin/$program" 2>/dev/null | grep -q '\.debug_info'; then
    fault "$program is not stripped"
  fi
done

# Debian's policy checker: any error or warning is a fault. Information and
# pedantic notes are left to lintian --info.
# (Its own complaints, such as being run as root, go to the error stream.)
if ! lintian --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>"$scratch/lintian.err" ||
  grep -q -E '^[EW]: ' "$scratch/lintian.log"; then
  fault "lintian: $(cat "$scratch/lintian.log" "$scratch/lintian.err")"
fi

# apt resolves the package and its dependencies (simulated: nothing changes).
if ! apt-get install --simulate --no-install-recommends "$deb" >"$scratch/apt.log" 2>&1; then
  fault "apt cannot install the package: $(tail -5 "$scratch/apt.log")"
fi

if [ "$faults" -ne 0 ]; then
  echo "$faults fault(s) in $(basename "$deb")" >&2
  exit 1
fi
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes, fields, dependencies and files in order"
