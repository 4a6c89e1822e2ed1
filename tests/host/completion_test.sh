#!/usr/bin/env bash
# The bash completion of pelmo, driven as bash drives it: COMP_WORDS and COMP_CWORD set, the
# function called, COMPREPLY compared with what is wanted. Arguments: the completion file and
# the pelmo binary.
set -u
completion=$1
pelmo=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/dir"
touch "$scratch/game.vz" "$scratch/GAME2.VZ" "$scratch/notes.txt" "$scratch/vzrom.v20"

# shellcheck source=/dev/null
source "$completion"
failures=0

# expect "what" "wanted replies, sorted, space-separated" word...
expect() {
    local what=$1 wanted=$2
    shift 2
    COMP_WORDS=("$pelmo" "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _pelmo
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | tr '\n' ' ' | sed 's/ $//')
    if [[ $got != "$wanted" ]]; then
        echo "FAIL $what: got '$got', wanted '$wanted'"
        failures=$((failures + 1))
    else
        echo "ok   $what"
    fi
}

cd "$scratch" || exit 1
expect "option names" "--scale --screenshot" "--sc"
expect "options by prefix" "--headless --help" "--h"
expect "a file after --rom" "vzrom.v20" "--rom" "vz"
expect "a file after --rom=" "vzrom.v20" "--rom=vz"
expect "no files after a count" "" "--frames" ""
expect "no files after --type" "" "--type" ""
expect "option names with digits" "--joy-script --joystick1 --joystick2" "--joy"
expect "no files after --memory" "" "--memory" ""
expect "program files and folders" "GAME2.VZ dir game.vz" ""
exit $((failures > 0))
