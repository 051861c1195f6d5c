#!/usr/bin/env bash
# `cmake --install` ships the manual page in English and in Japanese, each of which documents
# every command, renders without a warning and is the one man finds for its language, and the
# bash completion, which completes the commands and the report's formats.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
failed=0
fail() { echo "FAIL: $*"; failed=1; }

page=$prefix/share/man/man1/dialtally.1.gz
[[ -f $page ]] || { echo "FAIL: no manual page at share/man/man1"; exit 1; }
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || true
[[ -z $warnings ]] || fail "the manual page renders with warnings: $warnings"
text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)
for word in "calc year" "report year" "calls year" total_seconds cut_at_start --allowance \
    --unit-seconds --unit-yen --free --today --limit --estimate daily_budget_seconds compact size \
    --log --tsv --json --help --version "EXIT STATUS" 集計期間が不正です。 Ctrl+R; do
    grep -qF -- "$word" <<<"$text" || fail "the manual page does not mention $word"
done

ja=$prefix/share/man/ja/man1/dialtally.1.gz
[[ -f $ja ]] || { echo "FAIL: no Japanese manual page at share/man/ja/man1"; exit 1; }
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$ja" 2>&1 >/dev/null) || true
[[ -z $warnings ]] || fail "the Japanese manual page renders with warnings: $warnings"
text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$ja" 2>/dev/null)
for word in "calc 年" "report 年" "calls 年" total_seconds cut_at_start --allowance \
    --unit-seconds --unit-yen --free --today --limit --estimate daily_budget_seconds compact size \
    --log --tsv --json --help --version 終了ステータス 集計期間が不正です。 Ctrl+R; do
    grep -qF -- "$word" <<<"$text" || fail "the Japanese manual page does not mention $word"
done
for language in ja:"$ja" C:"$page"; do
    found=$(MANPATH=$prefix/share/man man -L "${language%%:*}" -w dialtally 2>/dev/null) || true
    [[ $found == "${language#*:}" ]] || fail "man -L ${language%%:*} finds '$found'"
done

completion=$prefix/share/bash-completion/completions/dialtally
[[ -f $completion ]] || { echo "FAIL: no bash completion"; exit 1; }
complete_words() {
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
             _dialtally; echo "${COMPREPLY[*]}"' _ "$completion" "$@"
}
[[ $(complete_words dialtally re) == report ]] || fail "'re' does not complete to report"
[[ $(complete_words dialtally --log x report 1998 --) == "--tsv --json --log --allowance --unit-seconds --unit-yen --base-yen --free --today" ]] ||
    fail "the report's formats are not completed"
[[ $(complete_words dialtally ca) == "calc calls" ]] || fail "'ca' does not complete to calc and calls"
[[ $(complete_words dialtally calc 1998 --li) == "--limit" ]] || fail "calc's --limit is not completed"
[[ $(complete_words dialtally calls 1998 6 --t) == "--tsv --today" ]] ||
    fail "the calls' formats are not completed"
exit $failed
