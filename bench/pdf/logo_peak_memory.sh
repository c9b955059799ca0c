#!/bin/sh
# Peak memory of `covenly pdf` for a contract whose logo is a small PNG declaring 23,000 x 23,000 pixels.
# usage: bench/pdf/logo_peak_memory.sh BUILD_FOLDER
set -eu
build=${1:?usage: $0 BUILD_FOLDER}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/pdf/hostile_logo_contract" "$work/contract.json"
/usr/bin/time -v "$build/tools/covenly" pdf "$work/contract.json" -o "$work/contract.pdf" 2>"$work/time.txt" || true
grep -E "Maximum resident set size|Elapsed \(wall clock\)|Exit status" "$work/time.txt"
