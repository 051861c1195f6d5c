/*
 * Pads cells in two passes over the rows: the first finds each column's widest cell, the second
 * appends the padded cells to one string.
 */
#include "app/aligned_table.h"

#include <algorithm>

std::string AlignedTable(const TableCells& cells,
                         const std::function<bool(size_t column)>& alignsRight) {
    std::vector<size_t> widths;
    for (const auto& line : cells) {
        widths.resize(std::max(widths.size(), line.size()));
        for (size_t i = 0; i < line.size(); ++i)
            widths[i] = std::max(widths[i], line[i].size());
    }
    std::string table;
    for (const auto& line : cells) {
        for (size_t i = 0; i < line.size(); ++i) {
            const std::string blanks(widths[i] - line[i].size(), ' ');
            table += (i ? "  " : "") + (alignsRight(i) ? blanks + line[i] : line[i] + blanks);
        }
        // The trim stops at the previous row's newline, so it removes only this row's blanks.
        while (!table.empty() && table.back() == ' ')
            table.pop_back();
        table += '\n';
    }
    return table;
}
