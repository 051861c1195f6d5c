#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/win_types.h"

class CWnd;
class QWidget;
struct BaseUnits;

// A read-only table of a template (ControlKind::ReportTable), with column headers, one row
// selected at a time, and cells that may be drawn as horizontal bars. Assistive technologies see
// a table with its headers; a bar cell reads as its text.

struct TableColumn {
    std::string title; // Shift_JIS
    int width = 0;     // dialog units
    bool alignRight = false;
};

struct TableCell {
    std::string text; // Shift_JIS; for a bar, what it stands for
    double bar = -1;  // 0 to 1: drawn as a bar of that share of the cell; below 0: as text
    double mark = -1; // 0 to 1: a bar's cell also draws a line across it there
};

// `units` are the dialog's, in which the columns' widths are given.
QWidget* CreateReportTable(QWidget* parent, const BaseUnits& units);

void SetTableColumns(CWnd* table, const std::vector<TableColumn>& columns);
// Each row's first cell is also its header, by which a screen reader names the row.
void SetTableRows(CWnd* table, const std::vector<std::vector<TableCell>>& rows);
// The name by which a screen reader announces the table (Shift_JIS).
void SetTableName(CWnd* table, const std::string& name);

// The notification, in a WM_COMMAND's code, of a row opened by a double click or by Enter.
inline constexpr UINT TN_ROWOPENED = 0x0400;

bool IsReportTable(const QWidget* widget);
// Calls `opened` for each row opened; Enter then goes no further, to the default button.
void WhenRowOpened(QWidget* table, std::function<void()> opened);
// The row that has the focus, or -1.
int GetTableCurrentRow(CWnd* table);
void SetTableCurrentRow(CWnd* table, int row);
