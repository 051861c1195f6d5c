#!/usr/bin/env bash
# Runs the render check on a system that has, of its Japanese fonts, one family alone, as a desktop
# does that installed only one font package: a font configuration that reads the family's own
# folders and the Latin face that desktops always have, and no other.
set -euo pipefail
render=$1
out=$2
family=$3
folders() { fc-list "$1" file | sed 's/: *$//' | xargs -r -n1 dirname | sort -u; }
mine=$(folders "$family")
[[ -n $mine ]] || { echo "the font family '$family' is not installed"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
    echo '<?xml version="1.0"?>'
    echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
    echo '<fontconfig>'
    printf '<dir>%s</dir>\n' $mine $(folders "DejaVu Sans")
    echo "<cachedir>$work/cache</cachedir>"
    echo '<include ignore_missing="yes">/etc/fonts/conf.d</include>'
    echo '</fontconfig>'
} >"$work/fonts.conf"
mkdir -p "$work/config"
FONTCONFIG_FILE=$work/fonts.conf XDG_CONFIG_HOME=$work/config "$render" "$out" "$family"
