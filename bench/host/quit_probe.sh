#!/usr/bin/env bash
# How often the last edit survives quitting. Types a text into the running program (through the test
# hook of mailsift-hooked, the variant built with the tests and benchmarks), then either closes the window 50–300 ms after the last keystroke or sends SIGTERM at once, and
# counts the runs whose draft.json holds the text afterwards.
#
#   bench/host/quit_probe.sh [path/to/mailsift-hooked] [rounds per way]
set -euo pipefail
program=${1:-build-test/host/mailsift-hooked}
rounds=${2:-14}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/covenly-quit-probe.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=offscreen HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config"
mkdir -p "$HOME" "$XDG_CONFIG_HOME"

kept() { grep -q "$2" "$1/Brindle/Mailsift/covenly/draft.json" 2>/dev/null; }

closes_kept=0
for ((i = 0; i < rounds; i++)); do
    data="$scratch/close-$i"
    delay=$((50 + (250 * i) / (rounds > 1 ? rounds - 1 : 1)))
    text="close probe $i"
    XDG_DATA_HOME="$data" COVENLY_TYPE_TEXT="$text" COVENLY_CLOSE_AFTER_MS="$delay" \
        timeout 60 "$program" 2>/dev/null || true
    if kept "$data" "$text"; then closes_kept=$((closes_kept + 1)); fi
done

terms_kept=0
for ((i = 0; i < rounds; i++)); do
    data="$scratch/term-$i"
    text="term probe $i"
    log="$scratch/term-$i.log"
    XDG_DATA_HOME="$data" COVENLY_TYPE_TEXT="$text" timeout 60 "$program" 2>"$log" &
    pid=$!
    until grep -q "covenly.host.test: typed" "$log" 2>/dev/null; do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.01
    done
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" || true
    if kept "$data" "$text"; then terms_kept=$((terms_kept + 1)); fi
done

echo "window closed 50-300 ms after the last keystroke: $closes_kept of $rounds kept the text"
echo "SIGTERM right after the last keystroke:           $terms_kept of $rounds kept the text"
