#pragma once

#include <cstdint>
#include <utility>

#include "modemlog/markers.h"
#include "platform/time_value.h"

// The state machine of one period, fed the time value and MarkerKind bits of every marker piece:
// a connection runs from its established piece, or the period's start, to its statistics piece,
// or the period's end. Each goes to `Connections::Add(from, to, cutAtStart, cutAtEnd)`.
template <class Connections> class PeriodConnections {
public:
    PeriodConnections(TimeValue start, TimeValue end) : m_start(start), m_end(end), m_from(start) {}

    void Piece(TimeValue t, unsigned kinds) {
        if (t < m_start || t > m_end)
            return;
        if (m_state != kOpen && (kinds & kConnectionMarker)) {
            m_from = t;
            m_state = kOpen;
        } else if (m_state != kClosed && (kinds & kSessionMarker)) {
            m_connections.Add(m_from, t, m_state == kInitial, false);
            m_state = kClosed;
        }
    }

    // Every connection, the one still open at the period's end among them.
    Connections Finish() {
        if (m_state == kOpen)
            m_connections.Add(m_from, m_end, false, true);
        m_state = kClosed;
        return std::move(m_connections);
    }

private:
    enum State { kInitial = -1, kClosed = 0, kOpen = 1 };

    TimeValue m_start;
    TimeValue m_end;
    State m_state = kInitial;
    TimeValue m_from; // start of the open connection
    Connections m_connections;
};
