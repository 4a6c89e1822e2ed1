#!/usr/bin/env bash
# Every option of every program is documented and completed: the options each program's --help
# lists (pelmo's is laid out from its option table; a tool's must be what its getopt table takes)
# must be named by its manual page, by a row of its page's option table in docs/, and by the bash
# completion, which must offer no option the program does not know; and the manual page and the
# page list the same exit statuses. Arguments: the source folder, the folder of the built programs.
set -u
source_dir=$1
bin_dir=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/work/folder"
touch "$scratch/work/file.vzs"
failures=0
fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}

# shellcheck source=/dev/null
source "$source_dir/completion/pelmo-programs.bash"

# complete program word...: COMPREPLY as the completion gives it for the last word.
complete_words() {
    local program=$1
    shift
    COMP_WORDS=("$program" "$@")
    COMP_CWORD=$#
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    local registration
    registration=$(complete -p "$program") || return
    registration=${registration#*-F }
    "${registration%% *}"
}

# The lines of --help that name options (indented by a few spaces, then a dash), each cut to its
# label: the names and value before the explanation.
help_labels() {
    sed -n 's/^ \{1,8\}\(-.*\)$/\1/p' | sed 's/  .*//; s/^\(-[^ ]*\( [A-Z][^ ]*\)\{0,1\}\) [a-z(].*/\1/'
}

# The options a getopt parser takes, read from its source: the names of its long options and the
# letters of its short ones.
parser_options() {
    local source=$1
    sed -n '/option longOptions\[\] = {/,/};/p' "$source" | grep -oE '^ *\{"[a-z0-9-]+"' | grep -oE '[a-z0-9-]+' |
        sed 's/^/--/'
    grep -oE 'getopt_long\(argc, argv, "[^"]*"' "$source" | sed 's/.*"\(.*\)"/\1/' | grep -oE '[a-zA-Z]' |
        sed 's/^/-/'
}

# program | names --help does not list (datasift's help text is kept as it always was) | the
# source of its getopt parser, when it has one
programs=(
    "pelmo||"
    "datasift|-h --help --version|"
    "vztape||tools/vztape/command_line.cpp"
    "vzwav||tools/vzwav/command_line.cpp"
    "vzbasic||tools/vzbasic/command_line.cpp"
    "z80-cpm||tools/z80-cpm/main.cpp"
)
cd "$scratch/work" || exit 1
for entry in "${programs[@]}"; do
    IFS='|' read -r program extra parser <<<"$entry"
    failures_before=$failures
    if [[ ! -x $bin_dir/$program ]]; then
        echo "skip $program: not built"
        continue
    fi
    help=$(QT_QPA_PLATFORM=offscreen timeout 20 "$bin_dir/$program" --help) || fail "$program --help"
    labels=$(printf '%s\n' "$help" | help_labels)
    names=$( (printf '%s\n' "$labels" | grep -oE '(^|[ ,])-{1,2}[a-z][a-z0-9-]*:?' | sed 's/^[ ,]*//'
        printf '%s\n' $extra) | sed '/^$/d' | LC_ALL=C sort -u)
    [[ -n $names ]] || fail "$program: --help lists no option"
    if [[ -n $parser ]]; then
        parsed=$(parser_options "$source_dir/$parser" | LC_ALL=C sort -u)
        [[ $parsed == "$names" ]] || fail "$program: $parser takes $(paste -sd ' ' <<<"$parsed"), --help lists $(paste -sd ' ' <<<"$names")"
    fi
    manual=$(sed 's/\\-/-/g; s/\\f[BIRP]//g' "$source_dir/man/$program.1")
    page_rows=$(grep '^| ' "$source_dir/docs/$program.md" | cut -d'|' -f2)
    for name in $names; do
        pattern="(^|[^a-z0-9-])${name}($|[^a-z0-9-])"
        grep -qE -- "$pattern" <<<"$manual" || fail "$program $name: not in man/$program.1"
        grep -qE -- "\`${name}($|[^a-z0-9-])" <<<"$page_rows" ||
            fail "$program $name: not in the option table of docs/$program.md"
        complete_words "$program" "$name"
        offered=" ${COMPREPLY[*]-} "
        [[ $offered == *" $name "* || $offered == *" $name= "* ]] || fail "$program $name: not completed"
    done
    complete_words "$program" "-"
    for offered in "${COMPREPLY[@]}"; do
        grep -qxF -- "${offered%=}" <<<"$names" || fail "$program: the completion offers ${offered%=}, which --help does not list"
    done
    # An option whose value is a number is completed with nothing, one whose value is a file or a
    # folder with names.
    while read -r name value; do
        [[ -n $value ]] || continue
        complete_words "$program" "$name" ""
        case $value in
        N | HZ) ((${#COMPREPLY[@]} == 0)) || fail "$program $name $value: completed with ${COMPREPLY[*]}" ;;
        FILE | DIR) ((${#COMPREPLY[@]} > 0)) || fail "$program $name $value: completed with nothing" ;;
        esac
    done < <(printf '%s\n' "$labels" | sed -n 's/^\(-[a-z-]*, \)\{0,1\}\(--[a-z0-9-]*\)[ =]\([A-Z]*\)$/\2 \3/p')
    # The exit statuses: the same in the manual page as in the page of the manual.
    page_statuses=$(awk '/^\| (exit code|status) \|/ { table = 1; next } table && !/^\|/ { table = 0 }
        table { split($0, cell, "|"); print cell[2] }' "$source_dir/docs/$program.md" |
        grep -oE '(^|[^-0-9])[0-9]+' | grep -oE '[0-9]+' | LC_ALL=C sort -u | paste -sd ' ')
    manual_statuses=$(awk '/^\.SH EXIT/ { section = 1; next } /^\.SH/ { section = 0 }
        section && /^\.TP/ { getline; print }' "$source_dir/man/$program.1" |
        grep -oE '(^|[ "])[0-9]+' | grep -oE '[0-9]+' | LC_ALL=C sort -u | paste -sd ' ')
    [[ -n $page_statuses && $page_statuses == "$manual_statuses" ]] ||
        fail "$program: exit statuses '$page_statuses' in docs/$program.md, '$manual_statuses' in man/$program.1"
    ((failures > failures_before)) || echo "ok   $program"
done

# pelmo's completion against its option table itself: after an option whose value is one of
# some words, those words; after a file, names; after a count or a text, nothing.
table_options() {
    awk '
        match($0, /\.name = "[^"]*"/) {
            if (name != "") print name, value, words
            name = substr($0, RSTART + 9, RLENGTH - 10); value = "None"; words = ""
        }
        match($0, /\.value = OptionValue::[A-Za-z]+/) { value = substr($0, RSTART + 22, RLENGTH - 22) }
        match($0, /\.words = "[^"]*"/) { words = substr($0, RSTART + 10, RLENGTH - 11) }
        END { if (name != "") print name, value, words }
    ' "$source_dir/host/host_options_table.h"
}
table=$(table_options)
[[ $table == *"--help None"* ]] || fail "host/host_options_table.h: no options read from it"
while read -r name value words; do
    complete_words pelmo "$name" ""
    got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd ' ')
    case $value in
    Word)
        wanted=$(printf '%s\n' $words | LC_ALL=C sort | paste -sd ' ')
        [[ $got == "$wanted" ]] || fail "pelmo $name: completed with '$got', the table's words are '$wanted'" ;;
    File) [[ -n $got ]] || fail "pelmo $name: a file, completed with nothing" ;;
    Count | Text) [[ -z $got ]] || fail "pelmo $name: a $value, completed with '$got'" ;;
    esac
done <<<"$table"
exit $((failures > 0))
