#!/usr/bin/env bash
# The first preview build of a fresh process: runs first_build RUNS times with the warm-up document
# (as the program does after start-up) and RUNS times without it, and prints the medians.
# usage: bench/pdf/first_build.sh [path/to/first_build] [RUNS]    (a Release build gives the real figures)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bench=$(realpath -m "${1:-$root/build/bench/pdf/first_build}")
runs=${2:-20}
[ -x "$bench" ] || { echo "first_build.sh: no first_build at $bench (build it, or give its path)" >&2; exit 1; }
"$bench" >/dev/null # fills the font caches
times=$(mktemp)
trap 'rm -f "$times"' EXIT
median() { cut -d' ' -f"$1" "$times" | sort -n | sed -n "$(((runs + 1) / 2))p"; }
echo "first PDF of a fresh process, $runs processes each, load average $(cut -d' ' -f1-3 /proc/loadavg)"
for ((r = 0; r < runs; r++)); do "$bench"; done >"$times"
echo "after the warm-up document: first document median $(median 3) ms (warm-up $(median 2) ms, fonts $(median 1) ms)"
for ((r = 0; r < runs; r++)); do "$bench" --cold; done >"$times"
echo "without the warm-up:        first document median $(median 3) ms"
