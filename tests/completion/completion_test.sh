#!/usr/bin/env bash
# The bash completion of every program, driven as bash drives it: COMP_WORDS and COMP_CWORD set,
# the function called, COMPREPLY compared with what is wanted. PATH first holds stand-ins for the
# programs that note when they are run, so a completion that runs its program fails. Argument:
# the completion file.
set -u
completion=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
work=$scratch/work
mkdir -p "$work/dir" "$scratch/bin"
touch "$work/game.vz" "$work/GAME2.VZ" "$work/notes.txt" "$work/vzrom.v20" "$work/tape.wav" "$work/TAPE.PCM" \
    "$work/zexall.com" "$work/game.bas"

# shellcheck source=/dev/null
source "$completion"
for program in pelmo datasift vzwav vztape vzbasic z80-cpm; do
    printf '#!/bin/sh\necho "$0" >>"%s/ran"\n' "$scratch" >"$scratch/bin/$program"
    chmod +x "$scratch/bin/$program"
done
PATH=$scratch/bin:$PATH
failures=0

# expect "what" "wanted replies, sorted, space-separated" program word...
expect() {
    local what=$1 wanted=$2 program=$3
    shift 3
    COMP_WORDS=("$program" "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    local registration
    registration=$(complete -p "$program") || { echo "FAIL $program: no completion"; failures=$((failures + 1)); return; }
    registration=${registration#*-F }
    "${registration%% *}"
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | tr '\n' ' ' | sed 's/ $//')
    if [[ $got != "$wanted" ]]; then
        echo "FAIL $program, $what: got '$got', wanted '$wanted'"
        failures=$((failures + 1))
    else
        echo "ok   $program, $what"
    fi
}

cd "$work" || exit 1
expect "option names" "--scale --screenshot" pelmo "--sc"
expect "options by prefix" "--headless --help" pelmo "--h"
expect "a new option" "--type --type-delay" pelmo "--ty"
expect "the debugger's options" "--break --break-in --break-out --break-read --break-write" pelmo "--br"
expect "what a hit does" "continue" pelmo "--on-break" "co"
expect "a file after --rom" "vzrom.v20" pelmo "--rom" "vz"
expect "a file after --rom=" "vzrom.v20" pelmo "--rom=vz"
expect "a file after --rom = as bash splits it" "vzrom.v20" pelmo "--rom" "=" "vz"
expect "no files after a count" "" pelmo "--frames" ""
expect "no files after --type" "" pelmo "--type" ""
expect "option names with digits" "--joy-script --joystick1 --joystick2" pelmo "--joy"
expect "no files after --memory" "" pelmo "--memory" ""
expect "a file after --joy-script" "notes.txt" pelmo "--joy-script" "no"
expect "program files and folders" "GAME2.VZ dir game.vz" pelmo ""

expect "an option" "-inverse" datasift "-i"
expect "an option with its value after :" "-t:" datasift "-content" "-t"
expect "recordings and folders" "TAPE.PCM dir tape.wav" datasift ""
expect "after options" "TAPE.PCM dir tape.wav" datasift "-inverse" ""

expect "options" "--leader= --long=" vzwav "--l"
expect "the VZ file first" "GAME2.VZ dir game.vz" vzwav ""
expect "then the WAV" "dir tape.wav" vzwav "game.vz" ""
expect "the WAV after an option with =" "dir tape.wav" vzwav "--rate=44100" "game.vz" ""
expect "no files after --rate" "" vzwav "--rate" ""

expect "options" "--keep-damaged" vztape "--k"
expect "a folder after -o" "dir" vztape "-o" ""
expect "a folder after --output=" "dir" vztape "--output=d"
expect "any recording" "GAME2.VZ TAPE.PCM dir game.bas game.vz notes.txt tape.wav vzrom.v20 zexall.com" vztape ""

expect "the command first" "build" vzbasic "b"
expect "a program file to list" "GAME2.VZ dir game.vz" vzbasic "list" ""
expect "a text to build" "dir game.bas" vzbasic "build" ""
expect "a program file after -o" "GAME2.VZ dir game.vz" vzbasic "build" "game.bas" "-o" ""
expect "options" "--name" vzbasic "build" "--n"

expect "options" "--stats" z80-cpm "--st"
expect "no files after --max-tstates" "" z80-cpm "--max-tstates" ""
expect "programs and folders" "dir zexall.com" z80-cpm ""
if [[ -e $scratch/ran ]]; then
    echo "FAIL a completion ran its program: $(cat "$scratch/ran")"
    failures=$((failures + 1))
fi
exit $((failures > 0))
