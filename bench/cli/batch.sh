#!/usr/bin/env bash
# Times `covenly pdf IN.json... -d OUTDIR` on COUNT copies of the sample contract, whole process, with one
# job per core and with -j 1; prints the median wall time of ROUNDS runs of each, with the core count and
# the load average, since other work on the machine shows in the figures.
# usage: bench/cli/batch.sh [path/to/covenly] [COUNT] [ROUNDS]    (a Release build gives the real figures)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tool=${1:-$root/build/tools/covenly}
count=${2:-1000}
rounds=${3:-3}
[ -x "$tool" ] || { echo "batch.sh: no covenly at $tool (build it, or give its path)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/covenly-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/in"
"$tool" sample > "$work/sample.json"
for ((i = 1; i <= count; i++)); do cp "$work/sample.json" "$work/in/c$i.json"; done

now() { date +%s.%N; }

# median_wall LABEL COVENLY_ARGS...: runs the batch ROUNDS times into an empty folder and prints the median.
median_wall() {
    local label=$1
    shift
    local times=()
    for ((r = 0; r < rounds; r++)); do
        rm -rf "$work/out"
        local start end
        start=$(now)
        "$tool" pdf "$@" "$work"/in/*.json -d "$work/out"
        end=$(now)
        local made
        made=$(find "$work/out" -name '*.pdf' | wc -l)
        [ "$made" -eq "$count" ] || { echo "batch.sh: $made PDFs instead of $count" >&2; exit 1; }
        times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')")
    done
    local median
    median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((rounds + 1) / 2))p")
    awk -v label="$label" -v m="$median" -v all="${times[*]}" -v n="$count" \
        'BEGIN { printf "%-22s median %6.2f s wall (%s)  %6.1f documents/s\n", label, m, all, n / m }'
}

cores=$(nproc)
echo "covenly batch: $count sample contracts to $count PDFs, $cores cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
median_wall "all cores (-j $cores)"
median_wall "one core (-j 1)" -j 1
