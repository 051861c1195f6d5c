#!/usr/bin/env bash
# A compaction whose new log would pass the file-size limit (ulimit -f) fails with its message,
# and the program is not ended by the signal the kernel sends for such a write.
set -euo pipefail
dialtally=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
marker=$(printf '接続が確立しました。' | iconv -f UTF-8 -t SHIFT_JIS)
for i in $(seq 1 200); do printf '06-10-1998 21:00:%02d - %s\r\n' $((i % 60)) "$marker"; done >"$dir/log.txt"
cp "$dir/log.txt" "$dir/before.txt"
status=0
message=$(ulimit -f 4 && "$dialtally" --log "$dir/log.txt" compact 2>&1) || status=$?
[[ $status -eq 1 ]] || { echo "FAIL: exit $status (a signal ends it with 128 + its number)"; exit 1; }
[[ $message == *圧縮処理に失敗しました。* ]] || { echo "FAIL: said '$message'"; exit 1; }
cmp -s "$dir/log.txt" "$dir/before.txt" || { echo "FAIL: the log changed"; exit 1; }
