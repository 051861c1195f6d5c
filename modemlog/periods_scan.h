#pragma once

#include <vector>

#include "modemlog/connection_scan.h"
#include "modemlog/log_time.h"
#include "modemlog/marker_scanner.h"
#include "modemlog/markers.h"
#include "modemlog/month_filter.h"
#include "platform/text_stream.h"

// Reads the rest of the stream, feeding the time value of every marker piece to one state machine
// per period, and returns them. Each piece is converted once, exactly wherever any of the periods
// could take it: within the span from the earliest start to the latest end. `Period` is built from
// a period's first and last second and takes Piece(time value, MarkerKind bits). A read error ends
// the reading; the stream's Failed() tells.
template <class Period>
std::vector<Period> ScanPeriods(TextStream& log, const std::vector<ScanPeriod>& periods) {
    class Scan final : public MarkerVisitor {
    public:
        explicit Scan(const std::vector<ScanPeriod>& periods)
            : m_converter(ConverterSpanning(periods)), m_clock(m_converter), m_filter(m_converter) {
            for (const ScanPeriod& p : periods)
                m_periods.emplace_back(p.start, p.end);
        }

        void Piece(MarkerPiece piece) override {
            const TimeValue t = piece.lineSize ? m_clock.Convert(piece.text, piece.lineSize)
                                               : m_converter.Convert(LogTimeFields(piece.text));
            for (Period& period : m_periods)
                period.Piece(t, piece.kinds);
        }

        std::vector<Period> m_periods;
        TimeValueConverter m_converter;
        LogClock m_clock;
        MonthFilter m_filter; // shares the converter's looks
    };
    Scan scan(periods);
    ScanMarkers(log, scan, &scan.m_filter);
    return std::move(scan.m_periods);
}
