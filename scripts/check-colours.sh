#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that the program's code takes its colours from the palette: no
# colour written as numbers, a named Qt colour or a style sheet colour in the
# C++ files under the given folders. A dark desktop theme stays readable only
# when nothing is painted in a colour chosen for a light one. (Icons are
# artwork and are not checked.)
#
#   scripts/check-colours.sh FOLDER...
#
# Prints every fixed colour found and exits 1 if there was any.
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 FOLDER..." >&2
  exit 2
fi

# A colour made of numbers or a #rrggbb text, a named Qt colour, or a colour
# in a style sheet text.
pattern='QColor(::fromRgbF?|::fromHsvF?|::fromHslF?)?\( *(0x|[0-9]|"#)|qRgba?\('
pattern+='|Qt::(black|white|red|green|blue|cyan|magenta|yellow|gray|darkGray|lightGray|darkRed|darkGreen|darkBlue|darkCyan|darkMagenta|darkYellow)\b'
pattern+='|"#[0-9a-fA-F]{3,8}"|"[^"]*\b(color|background(-color)?) *:[^"]*"'

# Where a fixed colour is right, with the reason; FILE:TEXT, TEXT a fixed
# string of the line. None so far: hues with a meaning (a warning, a rating)
# take their lightness from the palette (src/pages/ThemeColours.h).
allowed=()

faults=0
while IFS= read -r hit; do
  file=${hit%%:*}
  keep=0
  for entry in "${allowed[@]+"${allowed[@]}"}"; do
    if [[ "$file" == *"${entry%%:*}" && "$hit" == *"${entry#*:}"* ]]; then keep=1; fi
  done
  [ "$keep" -eq 1 ] && continue
  echo "FIXED COLOUR: $hit" >&2
  faults=$((faults + 1))
done < <(grep -rnE --include='*.cpp' --include='*.h' "$pattern" "$@" || true)

if [ "$faults" -ne 0 ]; then
  echo "$faults fixed colour(s): take them from the palette" >&2
  exit 1
fi
echo "no fixed colours in $*"
