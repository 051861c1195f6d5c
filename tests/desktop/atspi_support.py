"""What the AT-SPI checks share: waiting for something to show on the accessibility bus, finding
the application of a process there and a node in it, and the check that its dialog is modal."""
import time

import pyatspi


def wait_for(probe, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = probe()
        if found:
            return found
        time.sleep(0.1)
    return probe()


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            pass
    return None


def find(app, predicate):
    found = pyatspi.findAllDescendants(app, predicate)
    return found[0] if found else None


def modal_faults(app, what, role=pyatspi.ROLE_DIALOG):
    """The faults of the application's dialog (or alert) as a screen reader hears its
    modality."""
    dialog = find(app, lambda node: node.getRole() == role)
    if dialog is None:
        roles = [child.getRoleName() for child in app]
        return [f"{what} is not found: the application holds {roles}"]
    if not dialog.getState().contains(pyatspi.STATE_MODAL):
        return [f"{what} does not say that it is modal"]
    return []
