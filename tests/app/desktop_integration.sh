#!/usr/bin/env bash
# Installs the build into a scratch prefix, as a package would, and checks what the desktop reads:
# the desktop entry (no complaint from desktop-file-validate, not even a hint such as a second
# main category; English and Japanese keywords), the AppStream metadata (appstreamcli validate,
# warnings included), and the icon in every size from 16 to 256 pixels plus a scalable one.
set -euo pipefail
build=$1
id=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
failed=0
fail() { echo "FAIL: $*"; failed=1; }

entry=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
[[ -f $entry ]] || { echo "FAIL: no desktop entry $id.desktop"; exit 1; }
[[ -f $metainfo ]] || { echo "FAIL: no AppStream metadata $id.metainfo.xml"; exit 1; }

complaints=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate failed"
[[ -z $complaints ]] || fail "desktop-file-validate: $complaints"
grep -q '^Keywords=.' "$entry" || fail "no English Keywords"
grep -q '^Keywords\[ja\]=.' "$entry" || fail "no Japanese Keywords"
grep -q "^Exec=dialtally$" "$entry" || fail "Exec does not start the installed program"
[[ -x $prefix/bin/dialtally ]] || fail "no installed program"

appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metadata does not launch $id.desktop"

icon=$(sed -n 's/^Icon=//p' "$entry")
python3 - "$prefix/share/icons/hicolor" "$icon" <<'PY' || failed=1
import struct, sys, xml.etree.ElementTree as ET
root, name = sys.argv[1], sys.argv[2]
bad = False
for size in (16, 32, 48, 64, 128, 256):
    path = f"{root}/{size}x{size}/apps/{name}.png"
    try:
        head = open(path, "rb").read(24)
    except OSError:
        print(f"FAIL: no {size}x{size} icon"); bad = True; continue
    width, height = struct.unpack(">II", head[16:24])
    if head[:8] != b"\x89PNG\r\n\x1a\n" or (width, height) != (size, size):
        print(f"FAIL: {path} is {width}x{height}, not {size}x{size}"); bad = True
try:
    svg = ET.parse(f"{root}/scalable/apps/{name}.svg").getroot()
    if svg.tag != "{http://www.w3.org/2000/svg}svg" or "viewBox" not in svg.attrib or len(svg) == 0:
        print("FAIL: the scalable icon is not an SVG picture"); bad = True
except (OSError, ET.ParseError) as e:
    print(f"FAIL: scalable icon: {e}"); bad = True
sys.exit(1 if bad else 0)
PY
exit $failed
