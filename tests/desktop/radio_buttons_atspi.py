"""Drives the option dialog of the process with the given id through AT-SPI, as a screen reader
does: its radio buttons must be radio buttons, and their action must keep each group exclusive.
Exit status 0 when they behave, 1 with the faults printed otherwise."""
import sys

import pyatspi

from atspi_support import application, wait_for

NAMES = ["前月", "当月", "翌月", "月初", "月末", "指定日"] * 2


def buttons(app):
    def choosable(node):
        return node.getRole() in (pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_CHECK_BOX)

    found = pyatspi.findAllDescendants(app, choosable)
    return found if len(found) == len(NAMES) else None


def checked(groups):
    return [[b.getState().contains(pyatspi.STATE_CHECKED) for b in g] for g in groups]


def main():
    faults = []
    app = wait_for(lambda: application(int(sys.argv[1])))
    if app is None:
        print("the dialog's process is not on the accessibility bus")
        return 1
    radios = wait_for(lambda: buttons(app))
    if radios is None:
        print("the option dialog's twelve choices were not found")
        return 1
    for radio, name in zip(radios, NAMES):
        if radio.name != name or radio.getRole() != pyatspi.ROLE_RADIO_BUTTON:
            faults.append(f"{radio.name} is a {radio.getRoleName()}, not a radio button {name}")
    groups = [radios[i:i + 3] for i in range(0, len(radios), 3)]

    def press(group, index, expected, what):
        action = groups[group][index].queryAction()
        action.doAction(0)
        seen = wait_for(lambda: checked(groups) == expected and checked(groups), 5)
        if not seen:
            faults.append(f"{what}: checked {checked(groups)}, expected {expected}")

    press(0, 0, [[True, False, False], [True, False, False], [False, True, False],
                 [False, True, False]], "前月 of the start month")
    press(1, 0, [[True, False, False], [True, False, False], [False, True, False],
                 [False, True, False]], "the checked 月初 of the start day")
    press(1, 1, [[True, False, False], [False, True, False], [False, True, False],
                 [False, True, False]], "月末 of the start day")
    press(1, 0, [[True, False, False], [True, False, False], [False, True, False],
                 [False, True, False]], "月初 of the start day again")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
