#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Times `kestrelle-cli ls` on a profile of many items and reports its peak
# memory against the file's size.
#   bench/cli_ls.sh [BUILD_DIR] [ITEMS]     (defaults: build 100000)
set -eu
build=${1:-build}
items=${2:-100000}
password="bench master password"   # the password make_bench_profile uses

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
profile="$folder/bench.KSF"
"$build/bin/make_bench_profile" "$profile" "$items"
size=$(stat -c %s "$profile")

printf '%s\n' "$password" >"$folder/password"
/usr/bin/time -f '%e %M' -o "$folder/time" \
    "$build/bin/kestrelle-cli" ls "$profile" --password-stdin <"$folder/password" >"$folder/listing"
read -r seconds peak_kb <"$folder/time"
lines=$(wc -l <"$folder/listing")
awk -v s="$seconds" -v kb="$peak_kb" -v size="$size" -v items="$items" -v lines="$lines" 'BEGIN {
    printf "kestrelle-cli ls, %d items (%.1f MB file): %s s, peak memory %.1f MB (%.2fx the file), %d lines\n",
        items, size / 1e6, s, kb * 1024 / 1e6, kb * 1024 / size, lines
}'
