#!/usr/bin/env bash
# Runs a command on the xcb platform against a virtual X server of its own. Xvfb picks a free display
# number itself and reports it (-displayfd), so runs in parallel never race for one. Exits with 77, which
# the test marks as skipped, where Xvfb is not installed.
set -euo pipefail
if ! command -v Xvfb >/dev/null; then
    echo "Xvfb is not installed: skipped"
    exit 77
fi
display_file=$(mktemp "${TMPDIR:-/tmp}/covenly-xvfb.XXXXXX")
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$display_file"' EXIT
# The server writes its number once it serves clients; a busy machine gets a minute for that.
for _ in $(seq 600); do
    if grep -q '^[0-9]' "$display_file"; then
        break
    fi
    if ! kill -0 "$server" 2>/dev/null; then
        echo "Xvfb did not start"
        exit 1
    fi
    sleep 0.1
done
number=$(head -n 1 "$display_file")
if [ -z "$number" ]; then
    echo "Xvfb reported no display"
    exit 1
fi
DISPLAY=":$number" QT_QPA_PLATFORM=xcb "$@"
