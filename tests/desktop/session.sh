#!/usr/bin/env bash
# Runs a command inside a desktop session of its own, made of real parts, and ends them after it:
#   session.sh wayland|wayland-keys|mutter|x11|x11-wm [--bus] [--fcitx] -- command...
# wayland: a headless weston; wayland-keys: a weston whose keyboard is an Xvfb server's, so that
# keys pressed there (xdotool, with DISPLAY set to $DIALTALLY_KEYS_DISPLAY) reach weston's own
# bindings; mutter: GNOME's compositor, headless with a virtual monitor and a session bus, on
# which its remote desktop interface takes keys; x11: an Xvfb server; x11-wm: an Xvfb server with
# openbox managing its windows. $DIALTALLY_COMPOSITOR names
# the compositor of a Wayland session. --bus: a session bus, on which the
# accessibility bus starts when asked for. --fcitx: fcitx5 with Mozc, switched on by default
# (with a session bus too; as root, everything then runs as the nobody user).
# Exits 77 (skipped) only when one of these programs is not installed.
set -euo pipefail
display=$1
shift
bus=0
fcitx=0
while [[ $1 != -- ]]; do
    case $1 in
    --bus) bus=1 ;;
    --fcitx) fcitx=1 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift
done
shift

need() {
    command -v "$1" >/dev/null || { echo "$1 is not installed"; exit 77; }
}

if [[ ${DIALTALLY_SESSION_INNER:-} != 1 ]]; then
    case $display in
    wayland) need weston ;;
    wayland-keys) need weston && need Xvfb && need xdotool ;;
    mutter) need mutter && bus=1 ;;
    x11) need Xvfb ;;
    x11-wm) need Xvfb && need openbox ;;
    *) echo "unknown display $display" >&2; exit 2 ;;
    esac
    ((fcitx)) && need fcitx5 && need xdotool
    home=$(mktemp -d "${TMPDIR:-/tmp}/dialtally-session-XXXXXX")
    trap 'rm -rf "$home" 2>/dev/null || true' EXIT
    trap 'exit 143' TERM INT
    mkdir -m 700 "$home/runtime"
    export HOME=$home XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/runtime
    export DIALTALLY_SESSION_INNER=1
    if ((bus)); then
        need dbus-run-session
        exec_bus=(dbus-run-session --)
    else
        exec_bus=()
        unset DBUS_SESSION_BUS_ADDRESS
    fi
    # Mozc's server refuses to run as root: the whole session then runs as nobody. The checkout
    # and the build directory may be closed to nobody (root's home, a mktemp -d folder), so this
    # script and the program it runs are copied into the session's home first.
    drop=()
    script=$0
    if ((fcitx)) && [[ $(id -u) -eq 0 ]]; then
        mkdir "$home/bin"
        cp "$0" "$home/bin/session.sh"
        script=$home/bin/session.sh
        if [[ -f $1 && -x $1 ]]; then
            cp "$1" "$home/bin/"
            set -- "$home/bin/$(basename "$1")" "${@:2}"
        fi
        # So is the leak checker's list of suppressions, which it must read at the program's end.
        if [[ ${LSAN_OPTIONS:-} =~ suppressions=([^:]+) && -f ${BASH_REMATCH[1]} ]]; then
            cp "${BASH_REMATCH[1]}" "$home/bin/lsan-suppressions.txt"
            export LSAN_OPTIONS=${LSAN_OPTIONS/${BASH_REMATCH[1]}/$home/bin/lsan-suppressions.txt}
        fi
        chown -R 65534:65534 "$home"
        chmod 755 "$home"
        cd "$home"
        drop=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
    fi
    options=()
    ((fcitx)) && options+=(--fcitx)
    status=0
    # In the background, so that a TERM from the test runner is handled at once.
    "${drop[@]}" "${exec_bus[@]}" "$script" "$display" "${options[@]}" -- "$@" &
    inner=$!
    trap 'kill $inner 2>/dev/null; wait $inner; exit 143' TERM INT
    wait "$inner" || status=$?
    exit "$status"
fi

pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# The suite runs offscreen; these tests want the real thing.
unset QT_QPA_PLATFORM WAYLAND_DISPLAY DISPLAY
# Under AddressSanitizer, strict string checks trip over X and input-method libraries reading
# their replies, which is none of our code.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0"

wait_for() { # seconds, then a command that succeeds once the thing is up
    local limit=$(($1 * 10))
    shift
    for ((i = 0; i < limit; ++i)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "gave up waiting for: $*" >&2
    return 1
}

case $display in
wayland)
    weston --backend=headless-backend.so --use-pixman --socket=wayland-dialtally --idle-time=0 \
        --width=1024 --height=768 --shell=desktop-shell.so >"$XDG_RUNTIME_DIR/weston.log" 2>&1 &
    pids+=($!)
    wait_for 20 test -S "$XDG_RUNTIME_DIR/wayland-dialtally" ||
        { cat "$XDG_RUNTIME_DIR/weston.log"; exit 1; }
    export WAYLAND_DISPLAY=wayland-dialtally QT_QPA_PLATFORM=wayland
    ;;
wayland-keys)
    exec {displayfd}<> <(:)
    Xvfb -displayfd "$displayfd" -screen 0 1024x768x24 -nolisten tcp >"$XDG_RUNTIME_DIR/xvfb.log" 2>&1 &
    pids+=($!)
    read -r -t 20 -u "$displayfd" number || { cat "$XDG_RUNTIME_DIR/xvfb.log"; exit 1; }
    DISPLAY=:$number weston --backend=x11-backend.so --use-pixman --socket=wayland-dialtally \
        --idle-time=0 --width=1024 --height=768 --shell=desktop-shell.so \
        >"$XDG_RUNTIME_DIR/weston.log" 2>&1 &
    pids+=($!)
    wait_for 20 test -S "$XDG_RUNTIME_DIR/wayland-dialtally" ||
        { cat "$XDG_RUNTIME_DIR/weston.log"; exit 1; }
    export WAYLAND_DISPLAY=wayland-dialtally QT_QPA_PLATFORM=wayland
    export DIALTALLY_COMPOSITOR=weston DIALTALLY_KEYS_DISPLAY=:$number
    ;;
mutter)
    mutter --headless --wayland --no-x11 --virtual-monitor 1024x768 \
        --wayland-display=wayland-dialtally >"$XDG_RUNTIME_DIR/mutter.log" 2>&1 &
    pids+=($!)
    wait_for 30 sh -c 'test -S "$XDG_RUNTIME_DIR/wayland-dialtally" && dbus-send --print-reply \
        --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        string:org.gnome.Mutter.RemoteDesktop | grep -q "boolean true"' ||
        { cat "$XDG_RUNTIME_DIR/mutter.log"; exit 1; }
    export WAYLAND_DISPLAY=wayland-dialtally QT_QPA_PLATFORM=wayland DIALTALLY_COMPOSITOR=mutter
    ;;
x11 | x11-wm)
    exec {displayfd}<> <(:)
    Xvfb -displayfd "$displayfd" -screen 0 1024x768x24 -nolisten tcp >"$XDG_RUNTIME_DIR/xvfb.log" 2>&1 &
    pids+=($!)
    read -r -t 20 -u "$displayfd" number || { cat "$XDG_RUNTIME_DIR/xvfb.log"; exit 1; }
    export DISPLAY=:$number QT_QPA_PLATFORM=xcb
    if [[ $display == x11-wm ]]; then
        openbox --sm-disable >"$XDG_RUNTIME_DIR/openbox.log" 2>&1 &
        pids+=($!)
        # openbox names itself on the root window once it manages it.
        wait_for 20 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
            { cat "$XDG_RUNTIME_DIR/openbox.log"; exit 1; }
    fi
    ;;
esac

if [[ -n ${DBUS_SESSION_BUS_ADDRESS:-} ]]; then
    # Qt's bridge goes on only when a screen reader has switched accessibility on; this one will.
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
fi

if ((fcitx)); then
    mkdir -p "$XDG_CONFIG_HOME/fcitx5/conf"
    cat >"$XDG_CONFIG_HOME/fcitx5/profile" <<'PROFILE'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=mozc

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=mozc
Layout=

[GroupOrder]
0=Default
PROFILE
    # Switched on for every new text field, as for a user who leaves Japanese input on.
    printf '[Behavior]\nActiveByDefault=True\nShareInputState=No\n' >"$XDG_CONFIG_HOME/fcitx5/config"
    fcitx5 --disable=wayland,waylandim >"$XDG_RUNTIME_DIR/fcitx5.log" 2>&1 &
    pids+=($!)
    wait_for 30 sh -c 'dbus-send --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.NameHasOwner string:org.fcitx.Fcitx5 | grep -q "boolean true"' ||
        { cat "$XDG_RUNTIME_DIR/fcitx5.log"; exit 1; }
    export QT_IM_MODULE=fcitx XMODIFIERS=@im=fcitx
fi
timeout 120 "$@" &
pids+=($!)
status=0
wait "${pids[-1]}" || status=$?
if ((status != 0 && fcitx)); then
    echo "--- fcitx5's log:"
    cat "$XDG_RUNTIME_DIR/fcitx5.log"
fi
exit "$status"
