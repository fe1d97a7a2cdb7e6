#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks an installed Kestrelle under ROOT (ROOT/usr/bin/kestrelle, ...):
# every file in its place and nothing else, each one valid for the tool that
# reads it. Used on `cmake --install` into a scratch folder (ctest) and on
# the unpacked Debian package (scripts/check-package.sh).
#
#   scripts/check-layout.sh ROOT VERSION
#
# Prints every fault found and exits 1 if there was any.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 ROOT VERSION" >&2
  exit 2
fi
root=$1
version=$2
usr=$root/usr
share=$usr/share
icon_sizes=(16 22 24 32 48 64 128 256)

faults=0
fault() {
  echo "FAULT: $*" >&2
  faults=$((faults + 1))
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# --------------------------------------------------------------- the file set

expected=(
  usr/bin/kestrelle
  usr/bin/kestrelle-cli
  usr/share/kestrelle/tips.txt
  usr/share/kestrelle/help/index.html
  usr/share/kestrelle/InternalVersion
  usr/share/kestrelle/translations/kestrelle_de.qm
  usr/share/applications/kestrelle.desktop
  usr/share/mime/packages/kestrelle.xml
  usr/share/man/man1/kestrelle.1.gz
  usr/share/man/man1/kestrelle-cli.1.gz
  usr/share/doc/kestrelle/copyright
  usr/share/doc/kestrelle/changelog.Debian.gz
  usr/share/lintian/overrides/kestrelle
  usr/share/metainfo/io.velmora.Kestrelle.metainfo.xml
  usr/share/kestrelle/screenshots/main.png
  usr/share/kestrelle/screenshots/item.png
  usr/share/bash-completion/completions/kestrelle-cli
  usr/share/zsh/vendor-completions/_kestrelle-cli
  usr/share/fish/vendor_completions.d/kestrelle-cli.fish
  usr/share/icons/hicolor/scalable/apps/kestrelle.svg
  usr/share/icons/hicolor/scalable/mimetypes/application-x-kestrelle-profile.svg
)
for size in "${icon_sizes[@]}"; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/kestrelle.png")
  expected+=("usr/share/icons/hicolor/${size}x${size}/mimetypes/application-x-kestrelle-profile.png")
done

printf '%s\n' "${expected[@]}" | sort >"$scratch/expected"
(cd "$root" && find . \( -type f -o -type l \) -printf '%P\n' | sort) >"$scratch/actual"
while read -r missing; do fault "missing: $missing"; done < <(comm -23 "$scratch/expected" "$scratch/actual")
while read -r extra; do fault "not expected: $extra"; done < <(comm -13 "$scratch/expected" "$scratch/actual")

# ---------------------------------------------------------------- programs

for program in kestrelle kestrelle-cli; do
  path=$usr/bin/$program
  [ -f "$path" ] || continue
  [ -x "$path" ] || fault "$program is not executable"
  [ "$(head -c 4 "$path" | od -An -c | tr -d ' ')" = '177ELF' ] || fault "$program is not an ELF program"
done
if [ -x "$usr/bin/kestrelle" ]; then
  # It starts and shows its window (on Qt's offscreen platform, with settings
  # and the instance lock in the scratch folder), then quits.
  mkdir -m 700 -p "$scratch/home/run"
  if ! HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/config XDG_DATA_HOME=$scratch/home/data \
    XDG_RUNTIME_DIR=$scratch/home/run QT_QPA_PLATFORM=offscreen KESTRELLE_QUIT_WHEN_SHOWN=1 \
    timeout 60 "$usr/bin/kestrelle" /newinst >"$scratch/start.log" 2>&1; then
    fault "kestrelle did not start and end cleanly: $(tail -5 "$scratch/start.log")"
  fi
fi
if [ -x "$usr/bin/kestrelle-cli" ]; then
  # It runs, and its generator works.
  password=$("$usr/bin/kestrelle-cli" generate --min 16 --max 16 2>&1) || fault "kestrelle-cli generate failed: $password"
  [ ${#password} -eq 16 ] || fault "kestrelle-cli generate printed '$password'"
fi

# ------------------------------------------------- files the program reads

data=$share/kestrelle
if [ -f "$data/InternalVersion" ]; then
  content=$(cat "$data/InternalVersion")
  [ "$content" = "Version $version" ] || fault "InternalVersion holds '$content', not 'Version $version'"
  [ "$(wc -l <"$data/InternalVersion")" -le 1 ] || fault "InternalVersion has more than one line"
fi
if [ -f "$data/tips.txt" ]; then
  # A tip is a line that does not start with ';', a blank or a tab.
  tips=$(grep -c -v -E '^([;[:blank:]]|$)' "$data/tips.txt" || true)
  [ "$tips" -ge 1 ] || fault "tips.txt holds no tip"
fi
help=$data/help/index.html
if [ -f "$help" ]; then
  if ! xmllint --html --noout "$help" 2>"$scratch/html.err" || [ -s "$scratch/html.err" ]; then
    fault "help/index.html does not parse: $(head -5 "$scratch/html.err")"
  fi
  # Every link of the contents list leads to a section.
  grep -o 'id="[^"]*"' "$help" | sed 's/^id="//; s/"$//' | sort -u >"$scratch/ids"
  grep -o 'href="#[^"]*"' "$help" | sed 's/^href="#//; s/"$//' | sort -u >"$scratch/links"
  while read -r broken; do fault "help/index.html links to a missing #$broken"; done < <(comm -23 "$scratch/links" "$scratch/ids")
  [ "$(wc -l <"$scratch/links")" -ge 10 ] || fault "help/index.html has no contents list"
  # One file: no style sheet, script or image from elsewhere.
  if grep -q -E '<link |<script|<img ' "$help"; then fault "help/index.html loads other files"; fi
fi

# ------------------------------------------------------------ desktop entry

desktop=$share/applications/kestrelle.desktop
if [ -f "$desktop" ]; then
  # Errors and warnings fail; hints (suggestions of more categories) do not.
  if ! desktop-file-validate "$desktop" >"$scratch/desktop.out" 2>&1 ||
    grep -q -E ': (error|warning):' "$scratch/desktop.out"; then
    fault "desktop entry: $(cat "$scratch/desktop.out")"
  fi
  for line in 'Type=Application' 'Name=Kestrelle' 'GenericName=Password Manager' 'Exec=kestrelle %f' \
    'Icon=kestrelle' 'Categories=Utility;Security;' 'MimeType=application/x-kestrelle-profile;' \
    'Actions=copy-password;copy-user-name;show-hide;lock;' 'Exec=kestrelle --lock' 'Exec=kestrelle --copy-password'; do
    grep -q -x -F "$line" "$desktop" || fault "desktop entry lacks the line '$line'"
  done
fi

# ---------------------------------------------------------------- MIME type

mime_xml=$share/mime/packages/kestrelle.xml
if [ -f "$mime_xml" ]; then
  xmllint --noout "$mime_xml" 2>"$scratch/mime.err" || fault "kestrelle.xml: $(cat "$scratch/mime.err")"
  # Build a MIME database of our type alone and read back what it learnt.
  mkdir -p "$scratch/mime/packages"
  cp "$mime_xml" "$scratch/mime/packages/"
  if ! XDG_DATA_HOME=$scratch XDG_DATA_DIRS=$scratch update-mime-database "$scratch/mime" >"$scratch/umd.out" 2>&1 || [ -s "$scratch/umd.out" ]; then
    fault "update-mime-database: $(cat "$scratch/umd.out")"
  fi
  globs=$scratch/mime/globs2
  grep -q -x -E '[0-9]+:application/x-kestrelle-profile:\*\.KSF:cs' "$globs" 2>/dev/null ||
    fault "the type has no case-sensitive *.KSF pattern"
  grep -q -x -E '[0-9]+:application/x-kestrelle-profile:\*\.ksf' "$globs" 2>/dev/null ||
    fault "the type has no *.ksf pattern"
  grep -q -a 'application/x-kestrelle-profile' "$scratch/mime/magic" 2>/dev/null &&
    grep -q -a '>0=.*KSTL01' "$scratch/mime/magic" ||
    fault "the type has no magic KSTL01 at offset 0"
  grep -q '<comment>Kestrelle Profile</comment>' "$scratch/mime/application/x-kestrelle-profile.xml" 2>/dev/null ||
    fault "the type's comment is not 'Kestrelle Profile'"
  # What a file manager sees: a profile by its name, and by its first bytes
  # alone (GIO reads the same database as the desktops' file managers).
  mkdir -p "$scratch/files"
  printf 'KSTL01\004\000\000\000Home' >"$scratch/files/Home.KSF"
  cp "$scratch/files/Home.KSF" "$scratch/files/home-without-extension"
  for file in Home.KSF home-without-extension; do
    type=$(HOME=$scratch/home XDG_DATA_HOME=$scratch/none XDG_DATA_DIRS=$scratch \
      gio info -a standard::content-type "$scratch/files/$file" 2>&1 | sed -n 's/^ *standard::content-type: //p')
    [ "$type" = application/x-kestrelle-profile ] || fault "$file is seen as '$type'"
  done
fi

# -------------------------------------------------------------------- icons

hicolor=$share/icons/hicolor
for svg in "$hicolor/scalable/apps/kestrelle.svg" "$hicolor/scalable/mimetypes/application-x-kestrelle-profile.svg"; do
  [ -f "$svg" ] || continue
  xmllint --noout "$svg" 2>"$scratch/svg.err" || fault "$(basename "$svg"): $(head -3 "$scratch/svg.err")"
done
# A PNG: its signature, then the IHDR chunk with width and height.
png_size() { od -An -t u1 -j 16 -N 8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }
for size in "${icon_sizes[@]}"; do
  for png in "$hicolor/${size}x${size}/apps/kestrelle.png" \
    "$hicolor/${size}x${size}/mimetypes/application-x-kestrelle-profile.png"; do
    [ -f "$png" ] || continue
    [ "$(head -c 8 "$png" | od -An -t x1 | tr -d ' \n')" = 89504e470d0a1a0a ] || {
      fault "${png#"$root"/} is no PNG"
      continue
    }
    [ "$(png_size "$png")" = "${size}x${size}" ] || fault "${png#"$root"/} is $(png_size "$png"), not ${size}x${size}"
  done
done

# ------------------------------------------------------- shell completion

completion=$share/bash-completion/completions/kestrelle-cli
if [ -f "$completion" ]; then
  offered=$(bash --norc --noprofile -c 'source "$1" && COMP_WORDS=(kestrelle-cli "") COMP_CWORD=1 &&
    _kestrelle_cli && printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" 2>&1 | tr '\n' ' ')
  for command in create ls show import merge analyze; do
    [[ " $offered " == *" $command "* ]] || fault "the bash completion does not offer $command: $offered"
  done
fi
for file in "$share/zsh/vendor-completions/_kestrelle-cli" "$share/fish/vendor_completions.d/kestrelle-cli.fish"; do
  [ -f "$file" ] || continue
  grep -q 'kestrelle-cli' "$file" || fault "${file#"$root"/} does not complete kestrelle-cli"
done

# ---------------------------------------------------------------- man pages

# gzip -9n: no name or time stamp in the header (its flags byte, then four
# bytes of time), so a rebuild makes the same bytes.
gzip_fault() {
  local file=$1 header
  header=$(od -An -t u1 -N 8 "$file" | tr -s ' ' | sed 's/^ //')
  case "$header" in
    "31 139 8 0 0 0 0 0") ;;
    *) fault "${file#"$root"/} is not gzip -n (header $header)" ;;
  esac
  gzip -t "$file" 2>/dev/null || fault "${file#"$root"/} is no sound gzip file"
}

for page in kestrelle kestrelle-cli; do
  file=$share/man/man1/$page.1.gz
  [ -f "$file" ] || continue
  gzip_fault "$file"
  if ! LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" >"$scratch/man.out" 2>"$scratch/man.err" ||
    [ -s "$scratch/man.err" ]; then
    fault "man page $page: $(head -5 "$scratch/man.err")"
  fi
  grep -q '^NAME' "$scratch/man.out" && grep -q '^SYNOPSIS' "$scratch/man.out" ||
    fault "man page $page has no NAME or SYNOPSIS section"
done

# ------------------------------------------------- licence and changelog

doc=$share/doc/kestrelle
copyright=$doc/copyright
if [ -f "$copyright" ]; then
  # Machine-readable: the format line first, a Files paragraph for all of
  # it and the licence's own paragraph with its text.
  [ "$(head -1 "$copyright")" = 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ] ||
    fault "copyright does not start with the machine-readable format line"
  grep -q -x 'Files: \*' "$copyright" || fault "copyright has no 'Files: *' paragraph"
  [ "$(grep -c -x 'License: GPL-3+' "$copyright")" -eq 2 ] ||
    fault "copyright does not give GPL-3+ for the files and as a licence paragraph"
  grep -q 'either version 3 of the License, or' "$copyright" || fault "copyright lacks the GPL notice"
  grep -q -E '^Source: https?://' "$copyright" || fault "copyright names no source address"
fi
changelog=$doc/changelog.Debian.gz
if [ -f "$changelog" ]; then
  gzip_fault "$changelog"
  # The top entry is this version with a Debian revision.
  top=$(zcat "$changelog" | dpkg-parsechangelog -l - -S Version 2>&1) || top="(unreadable: $top)"
  [[ "$top" == "$version"-[0-9]* ]] || fault "the changelog's top entry is $top, not $version-N"
fi

# -------------------------------------------------------------- AppStream

metainfo=$share/metainfo/io.velmora.Kestrelle.metainfo.xml
if [ -f "$metainfo" ]; then
  # Errors and warnings fail, as for the desktop entry; "info" notes pass.
  if ! appstreamcli validate --no-net --explain "$metainfo" >"$scratch/appstream.out" 2>&1 ||
    grep -q -E '^[EW]: ' "$scratch/appstream.out"; then
    fault "metainfo: $(cat "$scratch/appstream.out")"
  fi
  # What it says must match the rest of the installation.
  meta() { xmllint --xpath "string($1)" "$metainfo" 2>/dev/null; }
  [ "$(meta '/component/launchable[@type="desktop-id"]')" = kestrelle.desktop ] ||
    fault "metainfo does not launch kestrelle.desktop"
  [ "$(meta '/component/releases/release[1]/@version')" = "$version" ] ||
    fault "metainfo's newest release is '$(meta '/component/releases/release[1]/@version')', not $version"
  [ "$(meta '/component/project_license')" = GPL-3.0-or-later ] || fault "metainfo's licence is not GPL-3.0-or-later"
  for provided in 'binary[.="kestrelle"]' 'binary[.="kestrelle-cli"]' 'mediatype[.="application/x-kestrelle-profile"]'; do
    [ -n "$(meta "/component/provides/$provided")" ] || fault "metainfo does not provide $provided"
  done
  # Each screenshot the metainfo names is shipped, and is a PNG.
  shots=$(meta 'count(/component/screenshots/screenshot/image)')
  for ((i = 1; i <= ${shots:-0}; i++)); do
    address=$(meta "(/component/screenshots/screenshot/image)[$i]")
    shot=$data/screenshots/$(basename "$address")
    if [ ! -f "$shot" ]; then
      fault "the screenshot $address is not shipped as ${shot#"$root"/}"
    elif [ "$(head -c 8 "$shot" | od -An -t x1 | tr -d ' \n')" != 89504e470d0a1a0a ]; then
      fault "${shot#"$root"/} is no PNG"
    fi
  done
  [ -n "$(meta '/component/screenshots/screenshot[1]/image')" ] || fault "metainfo has no screenshot"
fi

if [ "$faults" -ne 0 ]; then
  echo "$faults fault(s) in the layout under $root" >&2
  exit 1
fi
echo "layout under $root: ${#expected[@]} files, all in place"
