#!/usr/bin/env python3
"""The compositor's own maximise and full-screen requests, through its own key bindings, on every
dialog of the real program: the main dialog, the option dialog, the about box, the file dialog and
a message box. Each of a fixed size must keep running at its own size and never take either state;
the file dialog, which can be resized, takes the size it is given.

Run inside session.sh wayland-keys (weston) or mutter:
    compositor_size_states.py <program>
The system menu is opened with Shift+F10 and with the Menu key, and every window must name the
desktop entry by its app id. The program runs with the Wayland client library's protocol trace, which shows what the compositor
configured and what the program acknowledged and drew.
"""
import os
import re
import signal
import subprocess
import sys
import tempfile
import threading
import time

COMPOSITOR = os.environ.get("DIALTALLY_COMPOSITOR", "")

# Each dialog: the keys that open it, those that close it again, and whether it can be resized.
STEPS = [
    # Mutter gives the first window the keyboard with the first key.
    ("main dialog", "shift", None, False),
    ("option dialog", "alt+o", "Escape", False),
    ("about box", "shift+F10 a", "Escape", False),
    ("about box from the Menu key", "Menu a", "Escape", False),
    ("file dialog", "alt+b", "Escape", True),
    ("message box", "alt+c", "Return", False),
]

# Each compositor's own bindings for the two states (GNOME binds none to full screen), and whether
# it grants them to a window of a fixed size: weston does, and then must be refused; Mutter does
# not, and the program must merely stay as it is.
COMPOSITORS = {
    "weston": {"bindings": {"maximise": "super+shift+m", "fullscreen": "super+shift+f"},
               "grants": True},
    "mutter": {"bindings": {"maximise": "super+Up", "maximise, as toggled": "alt+F10"},
               "grants": False},
}

# X key names of the keys used here, for Mutter's remote desktop interface, which takes key syms.
KEYSYMS = {"super": 0xFFEB, "shift": 0xFFE1, "alt": 0xFFE9, "ctrl": 0xFFE3, "Up": 0xFF52,
           "F10": 0xFFC7, "Escape": 0xFF1B, "Return": 0xFF0D, "Menu": 0xFF67}


class Trace:
    """The protocol trace of the program, read as it comes."""

    def __init__(self, stream):
        self.lines = []
        self.cond = threading.Condition()
        self.thread = threading.Thread(target=self._read, args=(stream,), daemon=True)
        self.thread.start()

    def _read(self, stream):
        for raw in stream:
            line = raw.decode("utf-8", "replace").rstrip("\n")
            with self.cond:
                self.lines.append(line)
                self.cond.notify_all()
        with self.cond:
            self.lines.append(None)
            self.cond.notify_all()

    def wait_for(self, pattern, start, seconds=20):
        """The index of the first line from start that matches, or None when none comes."""
        regex = re.compile(pattern)
        deadline = time.monotonic() + seconds
        i = start
        with self.cond:
            while True:
                while i < len(self.lines):
                    line = self.lines[i]
                    if line is None:
                        return None
                    if regex.search(line):
                        return i
                    i += 1
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self.cond.wait(left)

    def snapshot(self):
        with self.cond:
            return [line for line in self.lines if line is not None]


class XKeys:
    """Keys pressed through the X server whose keyboard weston reads."""

    def __init__(self):
        self.env = dict(os.environ, DISPLAY=os.environ["DIALTALLY_KEYS_DISPLAY"])
        # The X server sends keys to the window under the pointer: weston's.
        subprocess.run(["xdotool", "mousemove", "512", "384"], env=self.env, check=True,
                       timeout=20)

    def press(self, keys):
        subprocess.run(["xdotool", "key", "--clearmodifiers", keys], env=self.env, check=True,
                       timeout=20)


class MutterKeys:
    """Keys pressed through Mutter's remote desktop interface, as a remote desktop client
    does; the session lasts as long as this connection to the bus."""

    def __init__(self):
        from gi.repository import Gio, GLib
        self.glib = GLib
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self.flags = Gio.DBusCallFlags.NONE
        reply = self._call("/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop",
                           "CreateSession", None, GLib.VariantType("(o)"))
        self.session = reply.unpack()[0]
        self._call(self.session, "org.gnome.Mutter.RemoteDesktop.Session", "Start", None, None)

    def _call(self, path, interface, method, args, reply):
        return self.bus.call_sync("org.gnome.Mutter.RemoteDesktop", path, interface, method, args,
                                  reply, self.flags, 10000, None)

    def _key(self, sym, down):
        self._call(self.session, "org.gnome.Mutter.RemoteDesktop.Session", "NotifyKeyboardKeysym",
                   self.glib.Variant("(ub)", (sym, down)), None)

    def press(self, keys):
        syms = [KEYSYMS.get(name, ord(name[0]) if len(name) == 1 else None)
                for name in keys.split("+")]
        for sym in syms:
            self._key(sym, True)
        for sym in reversed(syms):
            self._key(sym, False)


class Windows:
    """The program's windows as the trace shows them, each with what it was configured, what it
    acknowledged and the geometries it drew at."""

    def __init__(self, lines):
        self.windows = []
        surfaces = {}  # xdg_surface id -> window
        toplevels = {}  # xdg_toplevel id -> window
        pending = {}  # xdg_surface id -> (width, height, state bytes) of the toplevel's configure
        for line in lines:
            m = re.search(r"-> xdg_wm_base@\d+\.get_xdg_surface\(new id xdg_surface@(\d+), "
                          r"wl_surface@(\d+)\)", line)
            if m:
                window = {"surface": m.group(2), "title": None, "app_id": None,
                          "configures": {}, "acked": [],
                          "geometries": [], "unset": 0, "toplevel": None}
                self.windows.append(window)
                surfaces[m.group(1)] = window
                continue
            m = re.search(r"-> xdg_surface@(\d+)\.get_toplevel\(new id xdg_toplevel@(\d+)\)", line)
            if m and m.group(1) in surfaces:
                surfaces[m.group(1)]["toplevel"] = m.group(2)
                toplevels[m.group(2)] = (m.group(1), surfaces[m.group(1)])
                continue
            m = re.search(r"-> xdg_toplevel@(\d+)\.set_title\(\"(.*)\"\)", line)
            if m and m.group(1) in toplevels:
                toplevels[m.group(1)][1]["title"] = m.group(2)
                continue
            m = re.search(r"-> xdg_toplevel@(\d+)\.set_app_id\(\"(.*)\"\)", line)
            if m and m.group(1) in toplevels:
                toplevels[m.group(1)][1]["app_id"] = m.group(2)
                continue
            m = re.search(r"-> xdg_toplevel@(\d+)\.unset_(maximized|fullscreen)\(\)", line)
            if m and m.group(1) in toplevels:
                toplevels[m.group(1)][1]["unset"] += 1
                continue
            m = re.search(r"(?<!-> )xdg_toplevel@(\d+)\.configure\((-?\d+), (-?\d+), "
                          r"array\[(\d+)\]\)", line)
            if m and m.group(1) in toplevels:
                pending[toplevels[m.group(1)][0]] = (int(m.group(2)), int(m.group(3)))
                continue
            m = re.search(r"(?<!-> )xdg_surface@(\d+)\.configure\((\d+)\)", line)
            if m and m.group(1) in surfaces:
                surfaces[m.group(1)]["configures"][m.group(2)] = pending.get(m.group(1), (0, 0))
                continue
            m = re.search(r"-> xdg_surface@(\d+)\.ack_configure\((\d+)\)", line)
            if m and m.group(1) in surfaces:
                window = surfaces[m.group(1)]
                size = window["configures"].get(m.group(2), (0, 0))
                drawn = window["geometries"][-1] if window["geometries"] else None
                window["acked"].append((size, drawn))
                continue
            m = re.search(r"-> xdg_surface@(\d+)\.set_window_geometry\(-?\d+, -?\d+, (\d+), "
                          r"(\d+)\)", line)
            if m and m.group(1) in surfaces:
                surfaces[m.group(1)]["geometries"].append((int(m.group(2)), int(m.group(3))))
                continue
            m = re.search(r"-> xdg_(?:surface|toplevel)@(\d+)\.destroy\(\)", line)
            if m:
                surfaces.pop(m.group(1), None)
                toplevels.pop(m.group(1), None)


def main():
    program = sys.argv[1]
    if COMPOSITOR not in COMPOSITORS:
        print(f"no key bindings known for compositor {COMPOSITOR!r}")
        return 2
    bindings = COMPOSITORS[COMPOSITOR]["bindings"]
    grants = COMPOSITORS[COMPOSITOR]["grants"]
    failures = []
    env = dict(os.environ, WAYLAND_DEBUG="client", QT_QPA_PLATFORM="wayland")
    # Built with AddressSanitizer, the program would fail at its exit on what Qt's Wayland plugins
    # leave behind, one of them unloaded by then and so beyond any suppression; the dialog tests
    # look for leaks of our own.
    if env.get("ASAN_OPTIONS") is not None or env.get("LSAN_OPTIONS") is not None:
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
    # A log that does not exist: Calculate then shows its stop box.
    env["XDG_CONFIG_HOME"] = tempfile.mkdtemp(prefix="dialtally-states-")
    process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
    trace = Trace(process.stderr)
    try:
        keys = XKeys() if COMPOSITOR == "weston" else MutterKeys()
        press = keys.press
        at = 0
        main_surface = None
        for name, opens, closes, _ in STEPS:
            if opens is not None:
                for keys in opens.split():
                    if keys not in ("shift+F10", "Menu"):
                        press(keys)
                        continue
                    # The menu's item is chosen once the menu is on screen. Weston takes back the
                    # grab of a menu that comes after a later key (the release of Shift, on a busy
                    # machine), and the menu closes: the keys are then pressed again. Under the
                    # load of the whole suite, three tries were once not enough.
                    shown = None
                    for _ in range(10):
                        press(keys)
                        popup = trace.wait_for(r"-> xdg_surface@\d+\.get_popup\(new id "
                                               r"xdg_popup@\d+", at, seconds=10)
                        if popup is None:
                            # No menu at all: the keys are pressed again as well.
                            continue
                        m = re.search(r"xdg_surface@(\d+)\.get_popup\(new id xdg_popup@(\d+)",
                                      trace.snapshot()[popup])
                        shown = trace.wait_for(rf"-> xdg_surface@{m.group(1)}\.ack_configure\(|"
                                               rf"xdg_popup@{m.group(2)}\.popup_done\(", popup)
                        if shown is None or "popup_done" not in trace.snapshot()[shown]:
                            break
                        at = shown + 1
                        shown = None
                    if shown is None:
                        failures.append(f"{name}: {keys} opened no menu")
                        break
                if failures:
                    break
            found = trace.wait_for(r"-> xdg_surface@\d+\.get_toplevel\(", at)
            if found is None:
                failures.append(f"{name}: never opened")
                break
            lines = trace.snapshot()
            xdg = re.search(r"xdg_surface@(\d+)", lines[found]).group(1)
            surface = next(re.search(r"wl_surface@(\d+)\)", line).group(1)
                           for line in reversed(lines[:found])
                           if f"get_xdg_surface(new id xdg_surface@{xdg}," in line)
            focused = trace.wait_for(rf"wl_keyboard@\d+\.enter\(\d+, wl_surface@{surface},", found)
            if focused is None:
                failures.append(f"{name}: never took the keyboard")
                break
            at = focused + 1
            if main_surface is None:
                main_surface = surface
            resizable = next(step[3] for step in STEPS if step[0] == name)
            for state, binding in bindings.items():
                press(binding)
                if grants and not resizable:
                    # The sign that the compositor asked: the program's request for the normal
                    # state, and the normal state taken.
                    unset = trace.wait_for(r"-> xdg_toplevel@\d+\.unset_(maximized|fullscreen)\(\)",
                                           at)
                    if unset is None:
                        failures.append(f"{name}: no answer to the compositor's {state}")
                        break
                    at = unset + 1
                    sign = trace.wait_for(r"-> xdg_surface@\d+\.ack_configure\(", at)
                else:
                    # The sign that the compositor has handled the binding: a key pressed after
                    # it reaches the program (Shift, which does nothing here).
                    press("shift")
                    sign = trace.wait_for(r"wl_keyboard@\d+\.key\(\d+, \d+, 42, 0\)", at)
                if sign is None:
                    failures.append(f"{name}: no sign that the compositor handled its {state}")
                    break
                at = sign + 1
            if process.poll() is not None:
                break
            if closes is not None:
                press(closes)
                back = trace.wait_for(rf"wl_keyboard@\d+\.enter\(\d+, wl_surface@{main_surface},",
                                      at)
                if back is None:
                    failures.append(f"{name}: the main dialog never took the keyboard back")
                    break
                at = back + 1
        if process.poll() is None:
            press("Escape")
        try:
            status = process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            process.send_signal(signal.SIGTERM)
            status = process.wait(timeout=20)
            failures.append("the program did not end on Escape")
        if status != 0:
            failures.append(f"the program ended with status {status}")
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        trace.thread.join(timeout=20)
    lines = trace.snapshot()
    for line in lines:
        if "error" in line and "xdg_wm_base" in line:
            failures.append("the compositor objected: " + line)
    windows = [w for w in Windows(lines).windows if w["toplevel"] is not None]
    if len(windows) < len(STEPS):
        failures.append(f"only {len(windows)} windows were opened")
    for window, step in zip(windows, STEPS):
        title = window["title"]
        geometries = set(window["geometries"])
        resizable = step[3]
        # The compositor finds the desktop entry, and with it the icon, by this name.
        if window["app_id"] != "org.example.Dialtally":
            failures.append(f"{title}: app id {window['app_id']!r}")
        if len(geometries) > 1 and not resizable:
            failures.append(f"{title}: drawn at several sizes {sorted(geometries)}")
        for size, drawn in window["acked"]:
            if drawn is not None and (size[0] > drawn[0] or size[1] > drawn[1]):
                failures.append(f"{title}: took the configured {size[0]} x {size[1]}, drawn at "
                                f"{drawn}")
        print(f"{title}: {len(window['acked'])} configures taken, {window['unset']} refused, "
              f"drawn at {sorted(geometries)}")
    if failures:
        # What the program itself said, beside the protocol trace.
        for line in lines:
            if not re.match(r"\[\s*\d+\.\d+\]", line):
                print(line)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
