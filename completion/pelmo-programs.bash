# bash completion for pelmo, datasift, vzwav, vztape, vzbasic and z80-cpm. Each program's options and the
# kind of value each takes are listed here, so that completing never runs a program (which need
# not be on PATH). The file is installed under each program's name, as bash-completion looks a
# completion up by the command's name; whichever is loaded first defines all six.

# Sets cur and prev for the word being completed, with a value after "=" as its own word:
# bash-completion's _init_completion when it is there, else the words as bash splits them (where
# "=" is a word of its own).
_pelmo_programs_words() {
    if declare -F _init_completion >/dev/null; then
        _init_completion -n = || return 1
    else
        cur=${COMP_WORDS[COMP_CWORD]}
        prev=${COMP_WORDS[COMP_CWORD - 1]}
        if [[ $cur == = ]]; then
            cur=
        elif [[ $prev == = && $COMP_CWORD -ge 2 ]]; then
            prev=${COMP_WORDS[COMP_CWORD - 2]}=
        fi
    fi
    if [[ $cur == --*=* ]]; then
        prev=${cur%%=*}=
        cur=${cur#*=}
    fi
    prev=${prev%=}
    return 0
}

# COMPREPLY from names: "-d" folders; "-f" files, only those that match one of the patterns after
# it when there are any (and folders, to go on into them).
_pelmo_programs_files() {
    local kind=$1 pattern
    shift
    if [[ $kind == -d ]]; then
        COMPREPLY=($(compgen -d -- "$cur"))
    elif (($# > 0)); then
        COMPREPLY=($(compgen -d -- "$cur"))
        for pattern in "$@"; do
            COMPREPLY+=($(compgen -f -X "!$pattern" -- "$cur"))
        done
    else
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
    compopt -o filenames 2>/dev/null
}

_pelmo() {
    local cur prev
    _pelmo_programs_words || return
    case $prev in
    --rom | --font | --tape | --screenshot | --sound-out | --record | --joy-script | --trace | --symbols)
        _pelmo_programs_files -f
        return ;;
    --load-after | --type-delay | --scale | --frames | --tape-rate | --type) COMPREPLY=(); return ;;
    --machine | --memory | --speaker-rule | --joystick1 | --joystick2) COMPREPLY=(); return ;;
    --break | --break-write | --break-read | --break-in | --break-out | --trace-frames | --trace-count) COMPREPLY=(); return ;;
    --on-break) COMPREPLY=($(compgen -W "exit dump continue" -- "$cur")); return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "--load-after --type-delay --rom --font --scale --headless --frames --type
            --screenshot --sound --sound-out --tape --tape-rate --record --machine --extended-graphics
            --field-sync --memory --speaker-rule --joystick1 --joystick2 --joy-script --break --break-write
            --break-read --break-in --break-out --on-break --trace --trace-frames --trace-count --symbols
            --help --version" -- "$cur"))
        return
    fi
    _pelmo_programs_files -f '*.[vV][zZ]'
}

_datasift() {
    local cur prev
    _pelmo_programs_words || return
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "-inverse -content -t: -b: -s: -r: --help --version" -- "$cur"))
        [[ ${COMPREPLY[0]} == *: ]] && compopt -o nospace 2>/dev/null
        return
    fi
    _pelmo_programs_files -f '*.[pP][cC][mM]' '*.[wW][aA][vV]'
}

_vzwav() {
    local cur prev
    _pelmo_programs_words || return
    case $prev in
    --rate | --short | --long | --leader) COMPREPLY=(); return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "--rate= --short= --long= --leader= --help --version" -- "$cur"))
        [[ ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
        return
    fi
    # The VZ file first, then the WAV to write.
    local i files=0
    for ((i = 1; i < COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} != -* && ${COMP_WORDS[i]} != = && ${COMP_WORDS[i - 1]} != = ]] && files=$((files + 1))
    done
    if ((files == 0)); then
        _pelmo_programs_files -f '*.[vV][zZ]'
    else
        _pelmo_programs_files -f '*.[wW][aA][vV]'
    fi
}

_vztape() {
    local cur prev
    _pelmo_programs_words || return
    case $prev in
    -o | --output) _pelmo_programs_files -d; return ;;
    --rate) COMPREPLY=(); return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "-o --output -l --list --raw --rate --keep-damaged -f --force -h --help
            --version" -- "$cur"))
        return
    fi
    _pelmo_programs_files -f
}

_vzbasic() {
    local cur prev
    _pelmo_programs_words || return
    case $prev in
    -o | --output) _pelmo_programs_files -f '*.[vV][zZ]'; return ;;
    --name) COMPREPLY=(); return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "-o --output --name --help --version" -- "$cur"))
        return
    fi
    # The command first, then a program file to list or a text to build.
    local i command=
    for ((i = 1; i < COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} == list || ${COMP_WORDS[i]} == build ]] && { command=${COMP_WORDS[i]}; break; }
    done
    case $command in
    list) _pelmo_programs_files -f '*.[vV][zZ]' ;;
    build) _pelmo_programs_files -f '*.[bB][aA][sS]' ;;
    *) COMPREPLY=($(compgen -W "list build" -- "$cur")) ;;
    esac
}

_z80_cpm() {
    local cur prev
    _pelmo_programs_words || return
    case $prev in
    --max-tstates) COMPREPLY=(); return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "--max-tstates --stats --help --version" -- "$cur"))
        return
    fi
    _pelmo_programs_files -f '*.[cC][oO][mM]'
}

complete -F _pelmo pelmo
complete -F _datasift datasift
complete -F _vzwav vzwav
complete -F _vztape vztape
complete -F _vzbasic vzbasic
complete -F _z80_cpm z80-cpm
