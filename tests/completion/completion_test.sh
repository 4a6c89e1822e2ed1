#!/usr/bin/env bash
# The bash completion of every program, driven as bash drives it: COMP_WORDS and COMP_CWORD set,
# the function called, COMPREPLY compared with what is wanted. PATH first holds stand-ins for the
# programs that note when they are run, so a completion that runs its program fails. Arguments:
# the completion file and, optionally, bash-completion's script to load first (whose own word
# splitting the completion then uses; the test is skipped, status 77, when it is not installed).
set -u
completion=$1
loaded_first=${2-}
if [[ -n $loaded_first && ! -e $loaded_first ]]; then
    echo "skip: $loaded_first is not installed"
    exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
work=$scratch/work
mkdir -p "$work/dir" "$scratch/bin"
mkdir -p "$work/my tapes"
touch "$work/game.vz" "$work/GAME2.VZ" "$work/notes.txt" "$work/vzrom.v20" "$work/tape.wav" "$work/TAPE.PCM" \
    "$work/zexall.com" "$work/JUMP CAR.vz" "$work/save.vzs" "$work/my tapes/side a.wav" "$work/my tapes/b.vz" \
    "$work/game.bas"

# shellcheck source=/dev/null
[[ -z $loaded_first ]] || source "$loaded_first"
# shellcheck source=/dev/null
source "$completion"
for program in pelmo datasift vzwav vztape vzbasic z80-cpm; do
    printf '#!/bin/sh\necho "$0" >>"%s/ran"\n' "$scratch" >"$scratch/bin/$program"
    chmod +x "$scratch/bin/$program"
done
PATH=$scratch/bin:$PATH
failures=0

# expect "what" "wanted replies, sorted, separated by |" program word...
expect() {
    local what=$1 wanted=$2 program=$3
    shift 3
    COMP_WORDS=("$program" "$@")
    COMP_CWORD=$#
    # The line as typed: bash makes "=" a word of its own, with no spaces around it.
    COMP_LINE=$program
    local word before=
    for word in "$@"; do
        [[ $word == = || $before == = ]] && COMP_LINE+=$word || COMP_LINE+=" $word"
        before=$word
    done
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    local registration
    registration=$(complete -p "$program") || { echo "FAIL $program: no completion"; failures=$((failures + 1)); return; }
    registration=${registration#*-F }
    "${registration%% *}"
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | LC_ALL=C sort | paste -sd '|')
    if [[ $got != "$wanted" ]]; then
        echo "FAIL $program, $what: got '$got', wanted '$wanted'"
        failures=$((failures + 1))
    else
        echo "ok   $program, $what"
    fi
}

cd "$work" || exit 1
expect "option names" "--scale|--screen-text|--screenshot" pelmo "--sc"
expect "options by prefix" "--headless|--help" pelmo "--h"
expect "the short help" "-h" pelmo "-h"
expect "a new option" "--type|--type-delay" pelmo "--ty"
expect "the debugger's options" "--break|--break-in|--break-out|--break-read|--break-write" pelmo "--br"
expect "what a hit does" "continue" pelmo "--on-break" "co"
expect "a file after --rom" "vzrom.v20" pelmo "--rom" "vz"
expect "a file after --rom=" "vzrom.v20" pelmo "--rom=vz"
expect "a file after --rom = as bash splits it" "vzrom.v20" pelmo "--rom" "=" "vz"
expect "no files after a count" "" pelmo "--frames" ""
expect "no files after --type" "" pelmo "--type" ""
expect "option names with digits" "--joy-script|--joystick1|--joystick2" pelmo "--joy"
expect "the memory sizes" "full|vz200|vz200+16k|vz300|vz300+16k" pelmo "--memory" ""
expect "the pacings" "rest|spin" pelmo "--pacing" ""
expect "the profiles of vz300" "vz300|vz300-shrg" pelmo "--machine=vz3"
expect "a file after --joy-script" "notes.txt" pelmo "--joy-script" "no"
expect "program files, states and folders" "GAME2.VZ|JUMP CAR.vz|dir|game.vz|my tapes|save.vzs" pelmo ""
expect "the states' options" "--state-in|--state-out" pelmo "--state"
expect "the recording options" "--record|--record-input|--replay|--rewind-seconds" pelmo "--re"
expect "the window's options" "--no-settings" pelmo "--no"
expect "the pacing option" "--pacing" pelmo "--pa"
expect "a state after --state-in" "dir|my tapes|save.vzs" pelmo "--state-in" ""
expect "a state after --state-out=" "save.vzs" pelmo "--state-out=sa"
expect "any file after --replay" "notes.txt" pelmo "--replay" "n"
expect "no files after --rewind-seconds" "" pelmo "--rewind-seconds" ""
expect "a name with a space" "JUMP CAR.vz" pelmo "JU"
expect "a name with a space, escaped" "JUMP CAR.vz" pelmo 'JUMP\ C'
expect "a name with a space, in double quotes" "JUMP CAR.vz" pelmo '"JUMP C'
expect "a name with a space, in single quotes" "JUMP CAR.vz" pelmo "'JUMP C"
expect "into a folder with a space" "my tapes/b.vz" pelmo 'my\ tapes/'
expect "a tape in a folder with a space" "my tapes/side a.wav" pelmo "--tape" '"my tapes/s'
expect "a folder with a space" "my tapes" pelmo "--tape=my"

expect "an option" "-inverse" datasift "-i"
expect "an option with its value after :" "-t:" datasift "-content" "-t"
expect "recordings and folders" "TAPE.PCM|dir|my tapes|tape.wav" datasift ""
expect "a recording in a folder with a space" "my tapes/side a.wav" datasift 'my\ tapes/'
expect "the help" "--help|--version" datasift "--"
expect "after options" "TAPE.PCM|dir|my tapes|tape.wav" datasift "-inverse" ""

expect "options" "--leader=|--long=" vzwav "--l"
expect "the VZ file first" "GAME2.VZ|JUMP CAR.vz|dir|game.vz|my tapes" vzwav ""
expect "the short help" "-h" vzwav "-h"
expect "then the WAV" "dir|my tapes|tape.wav" vzwav "game.vz" ""
expect "then the WAV, after a name with a space" "dir|my tapes|tape.wav" vzwav "JUMP\\ CAR.vz" ""
expect "the WAV after an option with =" "dir|my tapes|tape.wav" vzwav "--rate=44100" "game.vz" ""
expect "no files after --rate" "" vzwav "--rate" ""

expect "options" "--keep-damaged" vztape "--k"
expect "a folder after -o" "dir|my tapes" vztape "-o" ""
expect "a folder after --report" "my tapes" vztape "--report" "m"
expect "the options the completion missed" "--no-repair" vztape "--no"
expect "the report and the jobs" "--report" vztape "--rep"
expect "the jobs" "--jobs" vztape "--j"
expect "the short jobs" "-j" vztape "-j"
expect "no files after --jobs" "" vztape "--jobs" ""
expect "no files after -j" "" vztape "-j" ""
expect "a folder after --output=" "dir" vztape "--output=d"
expect "any recording" "GAME2.VZ|JUMP CAR.vz|TAPE.PCM|dir|game.bas|game.vz|my tapes|notes.txt|save.vzs|tape.wav|vzrom.v20|zexall.com" vztape ""
expect "a recording in a folder with a space" "my tapes/b.vz|my tapes/side a.wav" vztape "my\\ tapes/"

expect "the command first" "build" vzbasic "b"
expect "a program file to list" "GAME2.VZ|JUMP CAR.vz|dir|game.vz|my tapes" vzbasic "list" ""
expect "a text to build" "dir|game.bas|my tapes" vzbasic "build" ""
expect "a program file after -o" "GAME2.VZ|JUMP CAR.vz|dir|game.vz|my tapes" vzbasic "build" "game.bas" "-o" ""
expect "options" "--name" vzbasic "build" "--n"
expect "the short help" "-h" vzbasic "-h"

expect "options" "--stats" z80-cpm "--st"
expect "no files after --max-tstates" "" z80-cpm "--max-tstates" ""
expect "programs and folders" "dir|my tapes|zexall.com" z80-cpm ""
if [[ -e $scratch/ran ]]; then
    echo "FAIL a completion ran its program: $(cat "$scratch/ran")"
    failures=$((failures + 1))
fi
exit $((failures > 0))
