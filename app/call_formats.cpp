#include "app/call_formats.h"

#include <algorithm>
#include <vector>

#include "app/report_formats.h"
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

std::string CallsTable(const CallList& list, const Tariff* tariff) {
    std::vector<std::vector<std::string>> cells;
    cells.push_back({kCallStartHeader, kCallEndHeader, kTotalHeader, kCutHeader});
    if (tariff)
        cells.back().insert(cells.back().end(), {kChargedHeader, kUnitsHeader, kYenHeader});
    Charge sum;
    StandardClock clock;
    for (const Call& call : list.calls) {
        cells.push_back({ReadingText(call.start, ' '), ReadingText(call.end, ' '),
                         DurationText(call.seconds), CutText(call)});
        if (tariff) {
            const Charge charge = ChargeOf(call, *tariff, clock);
            sum.chargedSeconds += charge.chargedSeconds;
            sum.units += charge.units;
            sum.yen += charge.yen;
            cells.back().insert(cells.back().end(),
                                {DurationText(charge.chargedSeconds), std::to_string(charge.units),
                                 std::to_string(charge.yen)});
        }
    }
    cells.push_back({kCallsTotalLabel, std::string(), DurationText(list.total), std::string()});
    if (tariff)
        cells.back().insert(
            cells.back().end(),
            {DurationText(sum.chargedSeconds), std::to_string(sum.units), std::to_string(sum.yen)});
    // The mark is left-aligned and may be empty; every other cell after the dates is a number.
    std::vector<size_t> widths(cells[0].size());
    for (const auto& line : cells)
        for (size_t i = 0; i < line.size(); ++i)
            widths[i] = std::max(widths[i], line[i].size());
    std::string table;
    for (const auto& line : cells) {
        for (size_t i = 0; i < line.size(); ++i)
            table += (i ? "  " : "") + Pad(line[i], widths[i], i >= 2 && i != 3);
        while (!table.empty() && table.back() == ' ')
            table.pop_back();
        table += '\n';
    }
    return table;
}

std::string CallsJson(const CallList& list, const Tariff* tariff) {
    std::string json =
        "{\"format\":" + std::to_string(kJsonFormat) + ",\"year\":" + std::to_string(list.year) +
        ",\"month\":" + (list.month ? std::to_string(list.month) : std::string("null")) +
        ",\"total_seconds\":" + std::to_string(list.total) + ",\"calls\":[";
    StandardClock clock;
    for (size_t i = 0; i < list.calls.size(); ++i) {
        const Call& call = list.calls[i];
        json += i ? ",\n" : "\n";
        json += "{\"start\":\"" + ReadingText(call.start) + "\",\"end\":\"" +
                ReadingText(call.end) + "\",\"seconds\":" + std::to_string(call.seconds) +
                ",\"cut_at_start\":" + Bool(call.cutAtStart) +
                ",\"cut_at_end\":" + Bool(call.cutAtEnd);
        if (tariff) {
            const Charge charge = ChargeOf(call, *tariff, clock);
            json += ",\"charged_seconds\":" + std::to_string(charge.chargedSeconds) +
                    ",\"units\":" + std::to_string(charge.units) +
                    ",\"yen\":" + std::to_string(charge.yen);
        }
        json += "}";
    }
    return json + (list.calls.empty() ? "]}\n" : "\n]}\n");
}
