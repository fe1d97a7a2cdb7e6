# SPDX-License-Identifier: GPL-3.0-or-later
# bash completion for kestrelle-cli: commands, their options, the values of
# the options that take a fixed choice, and file names elsewhere.

_kestrelle_cli_options() {
    local generator="--min --max --no-numerals --no-letters --no-other --case"
    local fields="--description --user-name --path-or-url --info --secret-stdin --generate"
    case $1 in
        name) echo "" ;;
        create) echo "--name --allow-empty-password --password-stdin" ;;
        analyze) echo "--password-stdin" ;;
        ls) echo "--json --password-stdin" ;;
        show) echo "--description --show-protected --field --json --password-stdin" ;;
        clip) echo "--description --field --timeout --password-stdin" ;;
        totp) echo "--description --json --at --password-stdin" ;;
        add | edit) echo "$fields $generator --force --password-stdin" ;;
        rm) echo "--description --force --password-stdin" ;;
        rename | merge | cp) echo "--force --password-stdin" ;;
        search) echo "--in --case-sensitive --json --password-stdin" ;;
        export) echo "--layout --force --password-stdin" ;;
        passwd) echo "--allow-empty-password --force --password-stdin" ;;
        generate) echo "$generator --length --every-class --words --separator --capitalize" ;;
        import) echo "--format --keep-duplicates --force --password-stdin" ;;
    esac
}

_kestrelle_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    local commands="name create ls show clip totp add edit rm search export passwd rename generate analyze import merge cp help"
    COMPREPLY=()
    if [ "$COMP_CWORD" -eq 1 ]; then
        COMPREPLY=($(compgen -W "$commands --help" -- "$cur"))
        return
    fi
    local command=${COMP_WORDS[1]}
    if [ "$command" = help ]; then
        [ "$COMP_CWORD" -eq 2 ] && COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        return
    fi
    case $prev in
        --format) COMPREPLY=($(compgen -W "csv json xml" -- "$cur")); return ;;
        --layout) COMPREPLY=($(compgen -W "normal spreadsheet csv" -- "$cur")); return ;;
        --field | -a) COMPREPLY=($(compgen -W "password user-name path-or-url description info" -- "$cur")); return ;;
        --case) COMPREPLY=($(compgen -W "any upper lower" -- "$cur")); return ;;
        --in) COMPREPLY=($(compgen -W "description path user info" -- "$cur")); return ;;
        --name | --description | --user-name | --path-or-url | --info | --min | --max | --length | --words | --separator | --timeout | --at) return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$(_kestrelle_cli_options "$command") --help" -- "$cur"))
        return
    fi
    [ "$command" = generate ] && return
    # Profiles and import sources: any file, names with spaces kept whole.
    compopt -o filenames 2>/dev/null
    local IFS=$'\n'
    COMPREPLY=($(compgen -f -- "$cur"))
}

complete -F _kestrelle_cli kestrelle-cli
