#!/usr/bin/env bash
# Runs one test executable with a scratch HOME and runtime folder, so tests never touch the user's data
# and never see each other's files.
set -euo pipefail
scratch=$(mktemp -d "${TMPDIR:-/tmp}/covenly-test.XXXXXX")
# A desktop portal that a test's session bus starts mounts its document store under the runtime folder
# (runtime/doc); that mount goes before the folder can.
cleanup() {
    local mount
    for mount in $(findmnt -rn -o TARGET 2>/dev/null | grep -F "$scratch/" || true); do
        fusermount3 -u -z "$mount" 2>/dev/null || umount -l "$mount" 2>/dev/null || true
    done
    rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -p "$scratch/home" "$scratch/runtime" "$scratch/config" "$scratch/data" "$scratch/cache"
chmod 0700 "$scratch/runtime"
export HOME="$scratch/home"
export XDG_RUNTIME_DIR="$scratch/runtime"
export XDG_CONFIG_HOME="$scratch/config"
export XDG_DATA_HOME="$scratch/data"
export XDG_CACHE_HOME="$scratch/cache"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export COVENLY_TEST_SCRATCH="$scratch"
"$@"
