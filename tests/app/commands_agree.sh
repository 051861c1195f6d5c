#!/usr/bin/env bash
# The commands the help lists, which come from the program's one table of them, are the ones the
# manual pages describe and the completion offers, with the same operands and formats.
set -euo pipefail
dialtally=$1
source=$2
fail() { echo "FAIL: $*"; status=1; }
status=0
help=$(LC_ALL=C.UTF-8 "$dialtally" --help)
# The lines of the help's command list: "  name OPERANDS [--tsv|--json]   summary".
commands=$(sed -n '/^Commands:/,/^$/p' <<<"$help" | grep -E '^  [a-z]' | sed -E 's/^  //; s/  .*//')
[[ -n $commands ]] || { echo "FAIL: the help lists no commands"; exit 1; }
page=$(MANWIDTH=200 man -l "$source/packaging/dialtally.1" 2>/dev/null | col -b)
ja=$(cat "$source/packaging/dialtally.ja.1")
completion=$(cat "$source/packaging/dialtally.bash-completion")
offered=$(grep -E '^ *""\)' <<<"$completion")
while read -r name rest; do
    operands=$(sed -E 's/ ?\[--tsv\|--json\]//' <<<"$rest" | tr 'A-Z' 'a-z')
    spelled=$(sed -E 's/ +/ /g' <<<"$name $operands" | sed -E 's/ $//')
    grep -qF -- "$spelled" <<<"$page" || fail "the manual page does not spell '$spelled'"
    grep -qE "^\.B $name\$|^\.BI? \"?$name[ \"]|^\.BR? $name " <<<"$ja" ||
        fail "the Japanese manual page has no '$name'"
    grep -qE "(^|[ \"])$name( |\")" <<<"$offered" || fail "the completion does not offer '$name'"
    if [[ $rest == *"[--tsv|--json]"* ]]; then
        grep -qE "^ *([a-z]+ \| )*$name( \| [a-z]+)*\) .*--tsv --json" <<<"$completion" ||
            fail "the completion does not offer --tsv and --json after '$name'"
    fi
done <<<"$commands"
exit $status
