"""Reads the message box of the process with the given id through AT-SPI, as a screen reader
does: a modal alert that holds the message given as the second argument. Exit status 0 when it
reads so, 1 with the faults printed otherwise."""
import sys

import pyatspi

from atspi_support import application, find, modal_faults, wait_for


def main():
    app = wait_for(lambda: application(int(sys.argv[1])))
    if app is None:
        print("the message box's process is not on the accessibility bus")
        return 1
    alert = wait_for(lambda: find(app, lambda n: n.getRole() == pyatspi.ROLE_ALERT))
    if alert is None:
        print(f"no alert: the application holds {[c.getRoleName() for c in app]}")
        return 1
    faults = modal_faults(app, "the message box", pyatspi.ROLE_ALERT)
    if find(alert, lambda n: n.name == sys.argv[2]) is None:
        faults.append(f"the message box does not hold {sys.argv[2]!r}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
