# bash completion for pelmo, datasift, vzwav, vztape, vzbasic and z80-cpm. Each program's options and the
# kind of value each takes are listed here, so that completing never runs a program (which need
# not be on PATH); tests/completion checks the lists against each program's --help. The file is
# installed under each program's name, as bash-completion looks a completion up by the command's
# name; whichever is loaded first defines all six.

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

# The word being completed as the shell will read it: its quotes and backslashes taken away, so
# that "my tapes/ and my\ tapes/ both name the folder. Nothing is evaluated.
_pelmo_programs_unquoted() {
    local word=$1 plain= quote= i c
    for ((i = 0; i < ${#word}; i++)); do
        c=${word:i:1}
        if [[ -n $quote ]]; then
            if [[ $c == "$quote" ]]; then
                quote=
            elif [[ $quote == '"' && $c == \\ && ${word:i+1:1} == [\"\\\$\`] ]]; then
                plain+=${word:i+1:1}
                i=$((i + 1))
            else
                plain+=$c
            fi
        elif [[ $c == [\'\"] ]]; then
            quote=$c
        elif [[ $c == \\ ]]; then
            plain+=${word:i+1:1}
            i=$((i + 1))
        else
            plain+=$c
        fi
    done
    printf '%s' "$plain"
}

# COMPREPLY from names: "-d" folders; "-f" files, only those that match one of the patterns after
# it when there are any (and folders, to go on into them). The names are whole words, spaces and
# all; readline quotes them as it puts them on the line.
_pelmo_programs_files() {
    local kind=$1 pattern word name
    shift
    word=$(_pelmo_programs_unquoted "$cur")
    COMPREPLY=()
    while IFS= read -r name; do
        COMPREPLY+=("$name")
    done < <(
        {
            compgen -d -- "$word"
            if [[ $kind == -f ]] && (($# > 0)); then
                for pattern in "$@"; do
                    compgen -f -X "!$pattern" -- "$word"
                done
            elif [[ $kind == -f ]]; then
                compgen -f -- "$word"
            fi
        } | sort -u
    )
    compopt -o filenames 2>/dev/null
}

# COMPREPLY from the words after the first argument that begin with the word being completed.
_pelmo_programs_choose() {
    local wanted=$1 name
    shift
    COMPREPLY=()
    for name in "$@"; do
        [[ $name == "$wanted"* ]] && COMPREPLY+=("$name")
    done
}

_pelmo() {
    local cur prev
    _pelmo_programs_words || return
    case $prev in
    --rom | --font | --tape | --screenshot | --screen-text | --sound-out | --record | --printer | --joy-script | --trace | --symbols | \
        --record-input | --replay)
        _pelmo_programs_files -f
        return ;;
    --state-in | --state-out) _pelmo_programs_files -f '*.[vV][zZ][sS]'; return ;;
    --load-after | --type-delay | --scale | --frames | --tape-rate | --type | --rewind-seconds) COMPREPLY=(); return ;;
    --break | --break-write | --break-read | --break-in | --break-out | --trace-frames | --trace-count) COMPREPLY=(); return ;;
    --on-break) _pelmo_programs_choose "$cur" exit dump continue; return ;;
    --pacing) _pelmo_programs_choose "$cur" rest spin; return ;;
    --machine) _pelmo_programs_choose "$cur" vz200 vz300 vz300-shrg; return ;;
    --memory) _pelmo_programs_choose "$cur" vz200 vz200+16k vz300 vz300+16k full; return ;;
    --speaker-rule) _pelmo_programs_choose "$cur" difference unequal; return ;;
    --joystick1 | --joystick2) _pelmo_programs_choose "$cur" keys pad; return ;;
    esac
    if [[ $cur == -* ]]; then
        _pelmo_programs_choose "$cur" --load-after --type-delay --rom --font --scale --headless --frames --type \
            --screenshot --screen-text --sound --sound-out --tape --tape-rate --record --printer --state-in --state-out --record-input \
            --rewind-seconds --replay --no-settings --pacing --machine --extended-graphics --field-sync --memory \
            --speaker-rule --joystick1 --joystick2 --joy-script --break --break-write --break-read --break-in \
            --break-out --on-break --trace --trace-frames --trace-count --symbols -h --help --version
        return
    fi
    # A program file, or a saved state to start from.
    _pelmo_programs_files -f '*.[vV][zZ]' '*.[vV][zZ][sS]'
}

_datasift() {
    local cur prev
    _pelmo_programs_words || return
    if [[ $cur == -* ]]; then
        _pelmo_programs_choose "$cur" -inverse -content -t: -b: -s: -r: -h --help --version
        [[ ${COMPREPLY[0]-} == *: ]] && compopt -o nospace 2>/dev/null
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
        _pelmo_programs_choose "$cur" --rate= --short= --long= --leader= --no-pause -h --help --version
        [[ ${COMPREPLY[0]-} == *= ]] && compopt -o nospace 2>/dev/null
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
    -o | --output | --report) _pelmo_programs_files -d; return ;;
    --rate | -j | --jobs) COMPREPLY=(); return ;;
    esac
    if [[ $cur == -* ]]; then
        _pelmo_programs_choose "$cur" -o --output -l --list --raw --rate --keep-damaged --no-repair --report -f \
            --force -j --jobs -h --help --version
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
        _pelmo_programs_choose "$cur" -o --output --name -h --help --version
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
    *) _pelmo_programs_choose "$cur" list build ;;
    esac
}

_z80_cpm() {
    local cur prev
    _pelmo_programs_words || return
    case $prev in
    --max-tstates) COMPREPLY=(); return ;;
    esac
    if [[ $cur == -* ]]; then
        _pelmo_programs_choose "$cur" --max-tstates --stats -h --help --version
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
