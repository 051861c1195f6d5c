#pragma once

#include <vector>

#include "modemlog/connection_scan.h"
#include "modemlog/log_time.h"
#include "modemlog/marker_scanner.h"
#include "modemlog/month_filter.h"

// A scan that feeds the time value of every marker piece to one state machine per period. Each
// piece is converted once, exactly wherever any of the periods could take it: within the span
// from the earliest start to the latest end. `Period` is built from a period's first and last
// second and takes Piece(time value, connection, session).
template <class Period> class PeriodsScan : public MarkerVisitor {
public:
    explicit PeriodsScan(const std::vector<ScanPeriod>& periods)
        : m_converter(ConverterSpanning(periods)), m_clock(m_converter), m_filter(m_converter) {
        for (const ScanPeriod& p : periods)
            m_periods.emplace_back(p.start, p.end);
    }

    void Piece(const char* piece, bool connection, bool session) override {
        if (m_filter.MayCount(piece))
            Count(m_converter.Convert(LogTimeFields(piece)), connection, session);
    }
    void WholeLine(const char* piece, size_t size, bool connection, bool session) override {
        Count(m_clock.Convert(piece, size), connection, session);
    }
    MonthFilter* PieceFilter() override { return &m_filter; }

    std::vector<Period>& periods() { return m_periods; }

private:
    void Count(TimeValue t, bool connection, bool session) {
        for (Period& period : m_periods)
            period.Piece(t, connection, session);
    }

    std::vector<Period> m_periods;
    TimeValueConverter m_converter;
    LogClock m_clock;
    MonthFilter m_filter;
};
