#pragma once

#include <functional>
#include <string>
#include <vector>

using TableCells = std::vector<std::vector<std::string>>;

// The rows of Shift_JIS cells in columns two blanks apart, each as wide as its widest cell in
// bytes (which are the terminal's columns for Shift_JIS), a column's cells right-aligned where
// `alignsRight` says so, and no blanks at a line's end.
std::string AlignedTable(const TableCells& cells,
                         const std::function<bool(size_t column)>& alignsRight);
