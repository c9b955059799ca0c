#!/usr/bin/env bash
# Checks covenly's shell files: the built manual page renders without warnings, and each completion script
# loads in its shell and completes. A shell (or man) that is not installed is skipped.
# usage: check-shell-files.sh TOOLS_SOURCE_DIR [BUILT_MAN_PAGE]
set -uo pipefail
tools=$1
page=${2:-}
failed=0

fail() { echo "FAIL: $*"; failed=1; }

if [ -n "$page" ]; then
    if ! command -v man >/dev/null; then
        echo "skip: man is not installed"
    else
        warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
        text=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
        [ -z "$warnings" ] || fail "man page warnings: $warnings"
        for heading in NAME SYNOPSIS OPTIONS "EXIT STATUS"; do
            grep -q "^$heading" <<<"$text" || fail "man page has no $heading section"
        done
        grep -q -- "--name-from-number" <<<"$text" || fail "man page does not describe --name-from-number"
    fi
else
    echo "skip: the manual page was not built (no scdoc)"
fi

got=$(bash --norc -c 'source "$1"; COMP_WORDS=(covenly rev); COMP_CWORD=1; _covenly; echo "${COMPREPLY[*]}"
    COMP_WORDS=(covenly pdf --dr); COMP_CWORD=2; _covenly; echo "${COMPREPLY[*]}"' _ "$tools/completions/covenly.bash")
[ "$got" = $'review-log\n--draft' ] || fail "bash completion gave: $got"

if command -v zsh >/dev/null; then
    got=$(zsh -fc 'fpath=("$1" $fpath); autoload -Uz compinit; compinit -u -d "$2/zcompdump"
        print -r -- $_comps[covenly]; autoload -Uz +X _covenly && print loaded' _ \
        "$tools/completions" "$(mktemp -d)" 2>&1)
    [ "$got" = $'_covenly\nloaded' ] || fail "zsh completion gave: $got"
else
    echo "skip: zsh is not installed"
fi

if command -v fish >/dev/null; then
    got=$(fish --no-config -c 'source $argv[1]; complete -C"covenly rev"; complete -C"covenly sample --p"' \
        "$tools/completions/covenly.fish" 2>&1 | cut -f1)
    [ "$got" = $'review-log\n--pretty' ] || fail "fish completion gave: $got"
else
    echo "skip: fish is not installed"
fi

[ "$failed" -eq 0 ] || exit 1
echo "shell files: ok"
