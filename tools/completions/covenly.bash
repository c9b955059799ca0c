# bash completion for covenly

_covenly() {
    local cur prev command i
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    command=
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            pdf | review-log | check | sample | diff) command=${COMP_WORDS[i]}; break ;;
        esac
    done

    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W 'pdf review-log check sample diff --help --version' -- "$cur"))
        return
    fi

    case $prev in
        -o | --output)
            COMPREPLY=($(compgen -f -X '!*.pdf' -- "$cur") $(compgen -d -- "$cur"))
            return ;;
        -d | --output-dir)
            COMPREPLY=($(compgen -d -- "$cur"))
            return ;;
        --version)
            [[ $command == diff ]] && return ;;
        -j | --jobs)
            COMPREPLY=($(compgen -W "$(seq 1 "$(nproc 2>/dev/null || echo 4)")" -- "$cur"))
            return ;;
    esac

    local options
    case $command in
        pdf) options='--draft --name-from-number -o --output -d --output-dir -j --jobs --help' ;;
        review-log) options='--name-from-number -o --output -d --output-dir -j --jobs --help' ;;
        check) options='--help' ;;
        sample) options='--pretty --help' ;;
        diff) options='--version -o --output --help' ;;
    esac
    if [[ $cur == -* || $command == sample ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    else
        COMPREPLY=($(compgen -f -X '!*.json' -- "$cur") $(compgen -d -- "$cur"))
    fi
}

complete -o filenames -F _covenly covenly
