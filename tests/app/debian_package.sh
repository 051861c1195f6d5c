#!/usr/bin/env bash
# Builds the Debian package from the build tree and checks it as Debian does: lintian reports no
# error and no warning, and the control fields name what the program needs (a Japanese font,
# Qt's translations, the very Qt build it was compiled against) and what it runs best with (Qt's
# Wayland plugin).
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; exit 1; }
deb=$(echo "$work"/dialtally_*.deb)
failed=0
fail() { echo "FAIL: $*"; failed=1; }

report=$(lintian --tag-display-limit 0 "$deb" 2>&1) || fail "lintian failed"
if grep -E '^[EW]: ' <<<"$report"; then
    fail "lintian reports errors or warnings"
fi
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'fonts-ipafont-gothic | fonts-vlgothic | fonts-noto-cjk' <<<"$depends" ||
    fail "Depends names no Japanese font: $depends"
grep -q 'qt6-translations-l10n' <<<"$depends" || fail "Depends lacks qt6-translations-l10n"
grep -q 'libqt6widgets6 (>=' <<<"$depends" || fail "Depends lacks the Qt libraries: $depends"
# Built on Qt's internal platform headers, the program works only with the Qt build it was
# compiled against: the one installed here, whose core library provides that build's ABI name.
abi=$(dpkg-query -W -f='${Provides}' libqt6core6 | grep -o 'qt6-base-abi (= [^)]*)')
[[ -n $abi ]] || fail "the installed Qt provides no qt6-base-abi"
grep -qF "$abi" <<<"$depends" || fail "Depends lacks $abi: $depends"
grep -q 'qt6-wayland' <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "qt6-wayland is not recommended"
exit $failed
