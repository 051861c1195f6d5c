#!/usr/bin/env bash
# What the README's way of trying the program out gives a newcomer: a default log that is
# Shift_JIS with CR LF line ends, holds calls in the month the README names, so that Calculate
# shows a total, and shrinks when compacted.
set -euo pipefail
root=$1
build=$2
tool=$3
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
BUILD_DIR=$build "$root/scripts/sample-settings" "$config"
log=$config/dialtally/Modemlog.txt
[[ -s $log ]] || { echo "FAIL: no default log in the settings directory"; exit 1; }
grep -q $'\r$' "$log" || { echo "FAIL: no CR LF line ends"; exit 1; }
marker=$(printf '接続が確立しました' | iconv -f UTF-8 -t SHIFT_JIS)
LC_ALL=C grep -qF "$marker" "$log" ||
    { echo "FAIL: not a Shift_JIS modem log"; exit 1; }
total=$("$tool" calc "$log" 1998 6)
[[ $total =~ 合計接続時間は[0-9]{4}:[0-9]{2}:[0-9]{2}です。 && $total != *0000:00:00* ]] ||
    { echo "FAIL: June 1998 gives '$total'"; exit 1; }
before=$(stat -c %s "$log")
"$tool" compact "$log" >/dev/null
after=$(stat -c %s "$log")
((after < before)) || { echo "FAIL: compaction left $before bytes at $after"; exit 1; }
[[ $("$tool" calc "$log" 1998 6) == "$total" ]] || { echo "FAIL: compaction changed the total"; exit 1; }
