#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs fuzz targets of a fuzz build (make fuzz-build), each for SECONDS,
# from its seeds (fuzz/corpus/<target>) and its past findings
# (tests/fixtures/fuzz/<target>), with fuzz/dict/<target>.dict when there is
# one. The inputs it adds go to CORPUS/<target>; with CORPUS "-" they go to a
# scratch folder that is removed afterwards. A finding, or a harness that
# stops the run itself, leaves its input and log in fuzz-out/<target>/ and
# makes the run fail.
#
#   scripts/fuzz-run.sh BUILD SECONDS CORPUS TARGET...
set -uo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 4 ]; then
  echo "usage: scripts/fuzz-run.sh BUILD SECONDS CORPUS TARGET..." >&2
  exit 2
fi
build=$1
seconds=$2
corpus=$3
shift 3
if [ "$corpus" = - ]; then
  corpus=$(mktemp -d)
  trap 'rm -rf "$corpus"' EXIT
fi
per_input=${FUZZ_TIMEOUT:-5}

failed=()
for target in "$@"; do
  out=fuzz-out/$target
  mkdir -p "$out" "$corpus/$target"
  options=(-max_total_time="$seconds" -timeout="$per_input" -rss_limit_mb=2048 -artifact_prefix="$out/")
  [ -f "fuzz/dict/$target.dict" ] && options+=(-dict="fuzz/dict/$target.dict")
  inputs=("$corpus/$target" "fuzz/corpus/$target")
  [ -d "tests/fixtures/fuzz/$target" ] && inputs+=("tests/fixtures/fuzz/$target")
  echo "== $target: $seconds s"
  # The outer limit only catches a run that would never end.
  if ! timeout $((seconds * 4 + 60)) "$build/bin/$target" "${options[@]}" "${inputs[@]}" >"$out/log.txt" 2>&1; then
    failed+=("$target")
  fi
  tail -n 1 "$out/log.txt"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in: ${failed[*]} (see fuzz-out/<target>/)" >&2
  exit 1
fi
