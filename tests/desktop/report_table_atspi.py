"""Reads the year's report of the process with the given id, opened on 1998, through AT-SPI, as a
screen reader does: a modal dialog holding a table named after its year, with the four column
headers, a row for each month and the year headed by its label, and each bar described by the
total it stands for; after 翌年 the table is named after the next year. Exit status 0 when it reads
so, 1 with the faults printed otherwise."""
import sys

import pyatspi

from atspi_support import application, find, modal_faults, wait_for

HEADERS = ["月", "計算期間", "接続時間", "ｸﾞﾗﾌ"]


def table(app):
    return find(app, lambda node: node.getRole() == pyatspi.ROLE_TABLE)


def cell_text(t, row, column):
    cell = t.getAccessibleAt(row, column)
    if cell is None:
        return None
    try:
        return cell.queryText().getText(0, -1)
    except NotImplementedError:
        return cell.name


def main():
    faults = []
    app = wait_for(lambda: application(int(sys.argv[1])))
    if app is None:
        print("the report's process is not on the accessibility bus")
        return 1
    node = wait_for(lambda: table(app))
    if node is None:
        print("the report has no table")
        return 1
    t = node.queryTable()
    if t.nRows != 13 or t.nColumns != 4:
        faults.append(f"the table has {t.nRows} rows and {t.nColumns} columns, not 13 and 4")
    headers = []
    for c in range(t.nColumns):
        header = t.getColumnHeader(c)
        headers.append(header.name if header is not None else None)
    if headers != HEADERS:
        faults.append(f"the column headers are {headers}, not {HEADERS}")
    if node.name != "1998年の年間集計":
        faults.append(f"the table is named {node.name!r}")
    expected_labels = [f"{m}月" for m in range(1, 13)] + ["年間"]
    for r in range(min(t.nRows, 13)):
        label = cell_text(t, r, 0)
        if label != expected_labels[r]:
            faults.append(f"row {r + 1} reads {label!r}, not {expected_labels[r]}")
        header = t.getRowHeader(r)
        heard = header.name if header is not None else None
        if heard != expected_labels[r]:
            faults.append(f"row {r + 1} is headed {heard!r}, not {expected_labels[r]}")
        if r < 12:
            total, bar = cell_text(t, r, 2), cell_text(t, r, 3)
            if not total or bar != total:
                faults.append(f"the bar of row {r + 1} reads {bar!r}, its total is {total!r}")
    faults += modal_faults(app, "the report")
    following = find(app, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON
                     and n.name.startswith("翌年"))
    if following is None:
        faults.append("the report has no 翌年 button")
    else:
        following.queryAction().doAction(0)
        if not wait_for(lambda: node.name == "1999年の年間集計", 5):
            faults.append(f"after 翌年 the table is named {node.name!r}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
