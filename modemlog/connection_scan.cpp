#include "modemlog/connection_scan.h"

#include "modemlog/log_time.h"
#include "modemlog/marker_scanner.h"

namespace {

// The totaling state machine. Only pieces with a marker can change it, so it is fed those alone.
class ConnectionTotal : public MarkerVisitor {
public:
    ConnectionTotal(TimeValue start, TimeValue end)
        : m_start(start), m_end(end), m_from(start), m_converter(start, end) {}

    void Piece(const char* piece, bool connection, bool session) override {
        const TimeValue t = m_converter.Convert(LogTimeFields(piece));
        if (t < m_start || t > m_end)
            return;
        if (m_state != kOpen && connection) {
            m_from = t;
            m_state = kOpen;
        } else if (m_state != kClosed && session) {
            m_total += int64_t{t} - m_from;
            m_state = kClosed;
        }
    }

    int64_t Total() const {
        return m_state == kOpen ? m_total + (int64_t{m_end} - m_from) : m_total;
    }

private:
    enum State { kInitial = -1, kClosed = 0, kOpen = 1 };

    const TimeValue m_start;
    const TimeValue m_end;
    State m_state = kInitial;
    TimeValue m_from; // start of the open connection
    int64_t m_total = 0;
    TimeValueConverter m_converter; // ParseLogTime's value within the period, looked up once a day
};

} // namespace

int64_t ScanConnectionTime(TextStream& log, TimeValue start, TimeValue end) {
    ConnectionTotal total(start, end);
    ScanMarkers(log, total); // a read error ends it; the stream's Failed() tells
    return total.Total();
}
