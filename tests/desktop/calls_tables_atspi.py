"""Reads the calls window of the process with the given id through AT-SPI, as a screen reader
does, and copies its list with its button: a table of the days, each bar described by the total
it stands for, and a table of the calls with their headers. Exit status 0 when it reads so and the
button was pressed, 1 with the faults printed otherwise."""
import sys

import pyatspi

from atspi_support import application, wait_for

DAY_HEADERS = ["日", "接続時間", "ｸﾞﾗﾌ"]
CALL_HEADERS = ["開始", "終了", "接続時間", "区切り"]
CALLS = [["1998-06-10 10:00:00", "1998-06-10 13:42:00", "0003:42:00", ""]]


def named(app, role, prefix):
    found = pyatspi.findAllDescendants(
        app, lambda node: node.getRole() == role and (node.name or "").startswith(prefix))
    return found[0] if found else None


def cell_text(t, row, column):
    cell = t.getAccessibleAt(row, column)
    if cell is None:
        return None
    try:
        return cell.queryText().getText(0, -1)
    except NotImplementedError:
        return cell.name


def headers(t):
    names = []
    for c in range(t.nColumns):
        header = t.getColumnHeader(c)
        names.append(header.name if header is not None else None)
    return names


def main():
    faults = []
    app = wait_for(lambda: application(int(sys.argv[1])))
    if app is None:
        print("the calls' process is not on the accessibility bus", file=sys.stderr)
        return 1
    days = wait_for(lambda: named(app, pyatspi.ROLE_TABLE, "日ごとの接続時間"))
    calls = wait_for(lambda: named(app, pyatspi.ROLE_TABLE, "接続の一覧"))
    if days is None or calls is None:
        print("the window lacks the table of the days or of the calls", file=sys.stderr)
        return 1
    d = days.queryTable()
    if d.nRows != 30 or headers(d) != DAY_HEADERS:
        faults.append(f"the days' table has {d.nRows} rows and headers {headers(d)}")
    for r in range(d.nRows):
        total, bar = cell_text(d, r, 1), cell_text(d, r, 2)
        if not total or bar != total:
            faults.append(f"the bar of day {r + 1} reads {bar!r}, its total is {total!r}")
    if cell_text(d, 9, 1) != "0003:42:00":
        faults.append(f"June 10th reads {cell_text(d, 9, 1)!r}")
    c = calls.queryTable()
    if headers(c) != CALL_HEADERS:
        faults.append(f"the calls' headers are {headers(c)}, not {CALL_HEADERS}")
    rows = [[cell_text(c, r, k) or "" for k in range(c.nColumns)] for r in range(c.nRows)]
    if rows != CALLS:
        faults.append(f"the calls read {rows}, not {CALLS}")
    # The report's window, under the calls', has a ｺﾋﾟｰ of its own.
    window = calls
    while window is not None and window.getRole() not in (pyatspi.ROLE_DIALOG,
                                                          pyatspi.ROLE_FRAME):
        window = window.parent
    copy = named(window or app, pyatspi.ROLE_PUSH_BUTTON, "ｺﾋﾟｰ")
    if copy is None:
        faults.append("there is no ｺﾋﾟｰ button")
    else:
        copy.queryAction().doAction(0)
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
