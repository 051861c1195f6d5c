/*
 * Recomputes connection time and the compacted log by a simple route, so that results can be
 * checked against it. Both functions read pieces of at most 256 bytes and share the marker tests,
 * so a marker cut by a piece boundary matches in neither.
 */
#include "tests/reference/reference.h"

#include <cstring>

#include "modemlog/log_time.h"
#include "platform/text_stream.h"

namespace {

const char kConnGa[] =
    "\x90\xDA\x91\xB1\x82\xAA\x8A\x6D\x97\xA7\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42";
const char kConnWo[] =
    "\x90\xDA\x91\xB1\x82\xF0\x8A\x6D\x97\xA7\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42";
const char kSessHalf[] = "\xBE\xAF\xBC\xAE\xDD\x82\xCC\x93\x9D\x8C\x76";
const char kSessFull[] = "\x83\x5A\x83\x62\x83\x56\x83\x87\x83\x93\x82\xCC\x93\x9D\x8C\x76";

bool Connection(const char* piece) {
    return strstr(piece, kConnGa) || strstr(piece, kConnWo);
}
bool Session(const char* piece) {
    return strstr(piece, kSessHalf) || strstr(piece, kSessFull);
}

} // namespace

int64_t ReferenceConnectionTime(const std::string& logPath, TimeValue start, TimeValue end) {
    TextStream log;
    if (!log.Open(logPath, "rt"))
        return -1;
    // Until a first marker is seen, the line may already have been up: a session marker then
    // counts from start. With start 100 and end 500, a session at 160 adds 60, and a connection at
    // 400 left open adds 100, giving 160.
    enum { Initial, Open, Closed } state = Initial;
    TimeValue from = start;
    int64_t total = 0;
    char piece[256];
    while (log.GetLine(piece, sizeof piece)) {
        const TimeValue t = ParseLogTime(piece);
        if (t < start || t > end)
            continue;
        // A repeated connection marker while open keeps the earlier start time.
        if (state != Open && Connection(piece)) {
            from = t;
            state = Open;
        } else if (state != Closed && Session(piece)) {
            total += int64_t{t} - from;
            state = Closed;
        }
    }
    if (state == Open)
        total += int64_t{end} - from;
    return total;
}

bool ReferenceCompaction(const std::string& logPath, std::string* compacted) {
    TextStream log;
    if (!log.Open(logPath, "rt"))
        return false;
    compacted->clear();
    std::string line;
    bool marked = false;
    char piece[256];
    size_t length;
    while ((length = log.GetLine(piece, sizeof piece)) > 0) {
        line.append(piece, length);
        // The mark lasts across pieces, so one match keeps the whole long line.
        marked = marked || Connection(piece) || Session(piece);
        if (piece[length - 1] != '\n')
            continue;
        if (marked)
            compacted->append(line, 0, line.size() - 1).append("\r\n");
        line.clear();
        marked = false;
    }
    // A last line without its line end may still be in the writing: it goes along as it is.
    compacted->append(line);
    return true;
}
