/*
 * Turns one call list into a text table or a JSON object. Both walk the calls in list order and,
 * when a tariff is given, price each one through ChargeOf with a single StandardClock kept for the
 * whole walk. The table also adds the charges up for its last row, while the JSON carries only the
 * list's own total.
 */
#include "app/call_formats.h"

#include <QJsonArray>
#include <vector>

#include "app/aligned_table.h"
#include "app/report_formats.h"
#include "modemlog/messages.h"
#include "modemlog/standard_reading.h"

std::string CallsTable(const CallList& list, const Tariff* tariff) {
    TableCells cells;
    cells.push_back({kCallStartHeader, kCallEndHeader, kTotalHeader, kCutHeader});
    // The last row is the header at this point; call rows and the total row are extended the same
    // way, so each row has seven cells with a tariff and four without.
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
    // The empty cells hold the places of the end and the cut mark, which keeps the total under the
    // durations.
    cells.push_back({kCallsTotalLabel, std::string(), DurationText(list.total), std::string()});
    if (tariff)
        cells.back().insert(
            cells.back().end(),
            {DurationText(sum.chargedSeconds), std::to_string(sum.units), std::to_string(sum.yen)});
    // The mark is left-aligned and may be empty; every other cell after the dates is a number.
    return AlignedTable(cells, [](size_t column) { return column >= 2 && column != 3; });
}

QJsonObject CallsJson(const CallList& list, const Tariff* tariff) {
    QJsonArray calls;
    StandardClock clock;
    for (const Call& call : list.calls) {
        QJsonObject json{
            {"start", QString::fromStdString(ReadingText(call.start))},
            {"end", QString::fromStdString(ReadingText(call.end))},
            {"seconds", qint64{call.seconds}},
            {"cut_at_start", call.cutAtStart},
            {"cut_at_end", call.cutAtEnd},
        };
        // Without a tariff the three keys are absent, not zero.
        if (tariff) {
            const Charge charge = ChargeOf(call, *tariff, clock);
            json["charged_seconds"] = qint64{charge.chargedSeconds};
            json["units"] = qint64{charge.units};
            json["yen"] = qint64{charge.yen};
        }
        calls.append(json);
    }
    // A month of 0 is written as null.
    return {{"format", kJsonFormat},
            {"year", list.year},
            {"month", list.month ? QJsonValue(list.month) : QJsonValue::Null},
            {"total_seconds", qint64{list.total}},
            {"calls", calls}};
}
