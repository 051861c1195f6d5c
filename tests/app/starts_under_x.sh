#!/usr/bin/env bash
# The real program, started as the run command starts it, shows its main dialog on an X display.
# With --session-bus it runs inside a session bus of its own, as in a desktop session.
set -euo pipefail
timer=$1
program=$2
wrap=()
if [[ ${3:-} == --session-bus ]]; then
    command -v dbus-run-session >/dev/null || { echo "dbus-run-session is missing"; exit 77; }
    wrap=(dbus-run-session --)
fi
command -v Xvfb >/dev/null || { echo "Xvfb is missing"; exit 77; }
config=$(mktemp -d)
xvfb=
trap '[[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb"; rm -rf "$config"' EXIT
# Xvfb picks a free display itself and names it once it takes clients; a display chosen by
# looking for free ones first can be taken by a test that starts at the same moment.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1024x768x24 -nolisten tcp >"$config/xvfb.log" 2>&1 &
xvfb=$!
read -r -t 20 -u "$displayfd" number || { cat "$config/xvfb.log"; exit 1; }
# The suite runs with the offscreen platform; this one test wants a real X display. Under
# AddressSanitizer, strict string checks trip over libxkbcommon-x11 reading an X reply, which is
# none of our code.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0"
# The timer names the first window on standard error, after whatever the program said there.
status=0
DISPLAY=:$number QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME=$config XDG_RUNTIME_DIR=$config \
    timeout 30 "${wrap[@]}" "$timer" "$program" 2>"$config/said" >/dev/null || status=$?
title=$(grep -v '^dbus-daemon' "$config/said" | tail -n 1 || true)
if ((status != 0)) || [[ $title != Dialtally ]]; then
    echo "first window: '$title', not the main dialog (exit status $status); the program said:"
    cat "$config/said"
    exit 1
fi
