#include "app/call_formats.h"

#include <algorithm>
#include <vector>

#include "modemlog/messages.h"
#include "modemlog/standard_reading.h"

namespace {

std::string Pad(const std::string& text, size_t width, bool right) {
    const std::string blanks(text.size() < width ? width - text.size() : 0, ' ');
    return right ? blanks + text : text + blanks;
}

const char* Bool(bool value) {
    return value ? "true" : "false";
}

} // namespace

std::string CallsTable(const CallList& list) {
    std::vector<std::vector<std::string>> cells;
    cells.push_back({kCallStartHeader, kCallEndHeader, kTotalHeader, kCutHeader});
    for (const Call& call : list.calls)
        cells.push_back({ReadingText(call.start, ' '), ReadingText(call.end, ' '),
                         DurationText(call.seconds), CutText(call)});
    cells.push_back({kCallsTotalLabel, std::string(), DurationText(list.total), std::string()});
    size_t widths[4] = {};
    for (const auto& line : cells)
        for (size_t i = 0; i < 4; ++i)
            widths[i] = std::max(widths[i], line[i].size());
    std::string table;
    for (const auto& line : cells) {
        table += Pad(line[0], widths[0], false) + "  " + Pad(line[1], widths[1], false) + "  " +
                 Pad(line[2], widths[2], true) + "  " + line[3];
        while (!table.empty() && table.back() == ' ')
            table.pop_back();
        table += '\n';
    }
    return table;
}

std::string CallsJson(const CallList& list) {
    std::string json = "{\"year\":" + std::to_string(list.year) + ",\"month\":" +
                       (list.month ? std::to_string(list.month) : std::string("null")) +
                       ",\"total_seconds\":" + std::to_string(list.total) + ",\"calls\":[";
    for (size_t i = 0; i < list.calls.size(); ++i) {
        const Call& call = list.calls[i];
        json += i ? ",\n" : "\n";
        json += "{\"start\":\"" + ReadingText(call.start) + "\",\"end\":\"" +
                ReadingText(call.end) + "\",\"seconds\":" + std::to_string(call.seconds) +
                ",\"cut_at_start\":" + Bool(call.cutAtStart) +
                ",\"cut_at_end\":" + Bool(call.cutAtEnd) + "}";
    }
    return json + (list.calls.empty() ? "]}\n" : "\n]}\n");
}
