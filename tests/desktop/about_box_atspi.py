"""Reads the about box of the process with the given id through AT-SPI, as a screen reader does: a
modal dialog whose icon is an image. Exit status 0 when it reads so, 1 with the faults printed
otherwise."""
import sys

import pyatspi

from atspi_support import application, find, modal_faults, wait_for


def main():
    app = wait_for(lambda: application(int(sys.argv[1])))
    if app is None:
        print("the about box's process is not on the accessibility bus")
        return 1
    if wait_for(lambda: find(app, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON)) is None:
        print("the about box has no button")
        return 1
    faults = []
    if find(app, lambda n: n.getRole() == pyatspi.ROLE_IMAGE) is None:
        roles = [n.getRoleName() for n in pyatspi.findAllDescendants(app, lambda n: True)]
        faults.append(f"the about box holds no image, only {roles}")
    faults += modal_faults(app, "the about box")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
