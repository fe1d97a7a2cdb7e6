#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the window program if it has been built, otherwise what exists.
set -euo pipefail
build=${1:-build}
if [ -x "$build/bin/kestrelle" ]; then
  exec "$build/bin/kestrelle" "${@:2}"
elif [ -x "$build/bin/kestrelle-cli" ]; then
  echo "The window program is not built yet; starting the command-line tool instead." >&2
  exec "$build/bin/kestrelle-cli" --help
else
  echo "The window program is not built yet; only the profile store library exists." >&2
  echo "Run 'make test' to see it at work." >&2
fi
