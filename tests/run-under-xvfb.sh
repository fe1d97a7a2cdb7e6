#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one X test program under an X server of its own:
#   run-under-xvfb.sh PROGRAM [ARGUMENTS...]
# Xvfb picks a free display itself and writes its number once it takes
# clients (-displayfd), so any number of these can run side by side. The
# server ends with the test, also when the test fails, is interrupted or is
# ended by ctest's timeout (which signals the whole process group).
set -u

if ! command -v Xvfb >/dev/null 2>&1; then
    echo "run-under-xvfb.sh: Xvfb is not installed" >&2
    exit 127
fi

fifo_dir=$(mktemp -d "${TMPDIR:-/tmp}/kestrelle-xvfb.XXXXXX") || exit 1
server=
test_pid=
finish() {
    [ -n "$test_pid" ] && kill -TERM "$test_pid" 2>/dev/null
    if [ -n "$server" ]; then
        kill -TERM "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    rm -rf "$fifo_dir"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

mkfifo "$fifo_dir/display" || exit 1
# -noreset: a server that resets when its last client leaves refuses
# connections meanwhile, which a test that starts and ends clients trips over.
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp -noreset 3>"$fifo_dir/display" &
server=$!

display=
# The read ends when the server wrote its number, or when it died (the
# writing end closes); the bound covers a server that hangs on the way.
read -r -t 30 display <"$fifo_dir/display"
if [ -z "$display" ]; then
    echo "run-under-xvfb.sh: Xvfb did not start within 30 s" >&2
    exit 1
fi

# The test's own display; nothing of a desktop session the caller may have.
export DISPLAY=":$display"
unset WAYLAND_DISPLAY XAUTHORITY

"$@" &
test_pid=$!
wait "$test_pid"
status=$?
test_pid=
exit "$status"
