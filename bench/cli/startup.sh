#!/usr/bin/env bash
# Times whole `covenly` processes, start-up included: `covenly check` (reading the contract only, the
# floor), `covenly pdf` on the sample contract and on a contract of 40 long sections. Prints the median
# wall time of RUNS runs of each after two warm-up runs (which also fill the font cache), with hyperfine
# where it is installed, otherwise with a loop over `date +%s%N`; and the tool's shared-library count.
# usage: bench/cli/startup.sh [path/to/covenly] [RUNS]    (a Release build gives the real figures)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tool=$(realpath -m "${1:-$root/build/tools/covenly}")
runs=${2:-30}
[ -x "$tool" ] || { echo "startup.sh: no covenly at $tool (build it, or give its path)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/covenly-startup.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$tool" sample > "$work/sample.json"
# 40 sections of about 4,000 characters each, made from the sample.
python3 - "$work/sample.json" "$work/large.json" <<'PY'
import json, sys
record = json.load(open(sys.argv[1]))
words = ("The parties agree that each deliverable is reviewed against the written scope, that changes "
         "are confirmed in writing before work starts, and that invoices follow the agreed schedule. ")
record["clauses"] = [{"title": f"Clause heading number {i + 1}", "body": (words * 22)[:4000]}
                     for i in range(40)]
json.dump(record, open(sys.argv[2], "w"))
PY

cases=("check sample.json" "pdf sample.json -o out.pdf" "pdf large.json -o out.pdf")
cd "$work"
echo "covenly whole process, $runs runs each, $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "shared libraries loaded: $(ldd "$tool" | wc -l)"
if command -v hyperfine >/dev/null; then
    commands=()
    for c in "${cases[@]}"; do commands+=("$tool $c"); done
    hyperfine -N -w 2 -r "$runs" --export-json times.json "${commands[@]}" >/dev/null
    python3 - times.json <<'PY'
import json, sys
for result in json.load(open(sys.argv[1]))["results"]:
    label = result["command"].split("/")[-1]
    print(f"{label:<36} median {result['median'] * 1000:7.1f} ms  (min {result['min'] * 1000:.1f}, "
          f"user {result['user'] * 1000:.1f}, system {result['system'] * 1000:.1f})")
PY
else
    for c in "${cases[@]}"; do
        read -ra args <<<"$c"
        "$tool" "${args[@]}" >/dev/null
        "$tool" "${args[@]}" >/dev/null
        times=()
        for ((r = 0; r < runs; r++)); do
            start=$(date +%s%N)
            "$tool" "${args[@]}" >/dev/null
            end=$(date +%s%N)
            times+=($(((end - start) / 1000)))
        done
        median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
        awk -v label="covenly $c" -v m="$median" 'BEGIN { printf "%-36s median %7.1f ms\n", label, m / 1000 }'
    done
fi
