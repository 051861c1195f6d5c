#!/usr/bin/env bash
# The README's command-line example as a newcomer runs it: each indented line that starts with
# build/ is run in an empty folder, with settings of its own, and a line whose comment is a total
# must print that total.
set -euo pipefail
root=$1
build=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/config"
export XDG_CONFIG_HOME=$work/config
mapfile -t lines < <(grep -E '^    build/' "$root/README.md")
((${#lines[@]} > 0)) || { echo "FAIL: the README has no example to run"; exit 1; }
failed=0
for line in "${lines[@]}"; do
    command=${line#    }
    expected=
    if [[ $command == *' # '* ]]; then
        expected=${command#* # }
        command=${command%% # *}
    fi
    command="$build/${command#build/}"
    printed=$(cd "$work" && bash -c "$command") || { echo "FAIL: '$line' failed"; failed=1; continue; }
    if [[ $expected == 合計接続時間は* && $printed != "$expected" ]]; then
        echo "FAIL: '${line#    }' printed '$printed'"
        failed=1
    fi
done
exit $failed
