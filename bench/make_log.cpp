// Writes a realistic Shift_JIS modem log of about the requested size, CR LF line ends, for the
// benchmarks: mostly driver chatter, one connection and one session line per call, timestamps
// advancing through several years, now and then a line longer than a line piece.
//
//   make_log [--chatter | --no-markers | --dense] <bytes> <output> [seed]
//
// --chatter adds, after every second line, a driver line that uses the marker texts' words
// (接続, 確立, 統計, セッション, ｾｯｼｮﾝ) outside any marker, as some drivers write them;
// --no-markers writes that log without its marker lines; --dense is a heavy user's log with that
// chatter: short calls of six lines each, two of them markers, so that about one line in four and
// a half carries a marker (one every 200 bytes or so).

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "platform/encoding.h"

namespace {

std::string S(const char* utf8) {
    std::string out;
    if (!Utf8ToSjis(utf8, &out)) {
        std::fprintf(stderr, "cannot convert: %s\n", utf8);
        std::exit(2);
    }
    return out;
}

struct Texts {
    std::string modemInUse = S("Hayes Optima 288 V.34 + FAX を使っています。");
    std::string modemType = S("モデムの種類: Hayes Optima 288 V.34 + FAX");
    std::string infPath = S("モデムの INF パス: MDMHAYES.INF");
    std::string infSection = S("モデムの INF セクション: Modem12");
    std::string port = "115200,N,8,1";
    std::string init = S("モデムを初期化しています。");
    std::string dialing = S("ダイヤルしています。");
    std::string okResponse = S("応答の解釈: Ok");
    std::string connectResponse = S("応答の解釈: Connect");
    std::string errorControl = S("エラー制御はオンです。");
    std::string compression = S("データ圧縮はオンです。");
    std::string hangingUp = S("モデムを切断しています。");
    std::string hardwareHangup = S("ハードウェアによる切断 (DTR を下げています)。");
    std::string noCarrier = S("応答の解釈: No Carrier");
    std::string reads = S("               読み取り : ");
    std::string writes = S("               書き込み : ");
    std::string bytes = S(" バイト");
    std::string closed = S("Hayes Optima 288 V.34 + FAX を閉じました。");
    std::string send = S("送信: ");
    std::string recv = S("受信: ");
    std::string connectedGa = S("bps で接続が確立しました。");
    std::string connectedWo = S("bps で接続を確立しました。");
    std::string sessionFull = S("セッションの統計:");
    std::string sessionHalf = S("ｾｯｼｮﾝの統計:");
    std::string diagnostic = S("診断情報: ");
    // Near the marker texts without being one: their words, and parts of them.
    std::vector<std::string> chatter = {
        S("解釈された応答: 接続"),
        S("接続速度 33600 bps"),
        S("接続を確立しています。"),
        S("接続が確立しませんでした。再試行します。"),
        S("リンクの確立: LCP 完了"),
        S("統計情報を記録しています。"),
        S("回線の統計: 再送 3 回"),
        S("セッション ID: 0012"),
        S("セッション統計を送信しています。"),
        S("ｾｯｼｮﾝ開始 (PPP)"),
        S("ｾｯｼｮﾝ統計: 受信エラー 0"),
    };
};

enum class Shape { Plain, Chatter, NoMarkers, Dense };

class LogWriter {
public:
    LogWriter(FILE* out, Shape shape, const Texts& texts, std::mt19937_64& rng)
        : m_out(out), m_shape(shape), m_texts(texts), m_rng(rng) {}

    void Line(time_t t, int centis, const std::string& text) {
        Write(t, centis, text);
        if (m_shape != Shape::Plain && ++m_lines % 2 == 0)
            Write(t, centis, m_texts.chatter[m_rng() % m_texts.chatter.size()]);
    }

    void Marker(time_t t, int centis, const std::string& text) {
        if (m_shape != Shape::NoMarkers)
            Line(t, centis, text);
    }

    uint64_t written() const { return m_written; }

private:
    void Write(time_t t, int centis, const std::string& text) {
        struct tm tm;
        gmtime_r(&t, &tm);
        char stamp[64];
        std::snprintf(stamp, sizeof stamp, "%02d-%02d-%04d %02d:%02d:%02d.%02d - ", tm.tm_mon + 1,
                      tm.tm_mday, tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec, centis);
        m_written += std::fprintf(m_out, "%s%s\r\n", stamp, text.c_str());
    }

    FILE* m_out;
    const Shape m_shape;
    const Texts& m_texts;
    std::mt19937_64& m_rng;
    uint64_t m_lines = 0;
    uint64_t m_written = 0;
};

} // namespace

int main(int argc, char** argv) {
    Shape shape = Shape::Plain;
    const std::string option = argc > 1 ? argv[1] : "";
    if (option == "--chatter" || option == "--no-markers" || option == "--dense") {
        shape = option == "--chatter"      ? Shape::Chatter
                : option == "--no-markers" ? Shape::NoMarkers
                                           : Shape::Dense;
        ++argv;
        --argc;
    }
    if (argc < 3 || argv[1][0] == '-') {
        std::fprintf(stderr,
                     "usage: make_log [--chatter | --no-markers | --dense] <bytes> <output> "
                     "[seed]\n");
        return 2;
    }
    const uint64_t target = std::strtoull(argv[1], nullptr, 10);
    FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::perror(argv[2]);
        return 1;
    }
    std::mt19937_64 rng(argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1998);
    const Texts tx;
    LogWriter log(out, shape, tx, rng);

    // Calls spread over 1996..2001 whatever the size, so the periods cut through the log.
    const time_t first = 820454400; // 1996-01-01 00:00:00 as the log's wall clock
    const time_t last = 1009756800; // 2001-12-31
    // Bytes per call, measured on the output.
    const uint64_t approxCall = shape == Shape::Plain ? 1800 : shape == Shape::Dense ? 420 : 2650;
    const uint64_t calls = target / approxCall + 1;
    const double gap = double(last - first) / double(calls);
    const int speeds[] = {14400, 28800, 31200, 33600, 57600};

    auto rand = [&](int lo, int hi) { return int(rng() % uint64_t(hi - lo + 1)) + lo; };
    time_t t = first;
    for (uint64_t call = 0; log.written() < target; ++call) {
        // Never back in time, however busy the line.
        t = std::max(t + 1, first + time_t(double(call) * gap) + rand(0, int(gap / 4) + 1));
        int cs = rand(0, 99);
        auto tick = [&](int maxSeconds) {
            cs += rand(1, 40);
            if (cs > 99) {
                cs -= 100;
                ++t;
            }
            t += rand(0, maxSeconds);
        };
        if (shape == Shape::Dense) {
            log.Line(t, cs, tx.dialing);
            tick(20);
            log.Line(t, cs, tx.connectResponse);
            log.Marker(t, cs,
                       std::to_string(speeds[rand(0, 4)]) +
                           (call % 3 ? tx.connectedGa : tx.connectedWo));
            t += rand(int(gap / 10) + 1, int(gap / 2) + 2);
            log.Line(t, cs, tx.hangingUp);
            log.Marker(t, cs, call % 4 ? tx.sessionFull : tx.sessionHalf);
            log.Line(t, cs, tx.reads + std::to_string(rand(1000, 9000000)) + tx.bytes);
            continue;
        }
        log.Line(t, cs, tx.modemInUse);
        log.Line(t, cs, tx.modemType);
        log.Line(t, cs, tx.infPath);
        log.Line(t, cs, tx.infSection);
        log.Line(t, cs, tx.port);
        tick(0);
        log.Line(t, cs, tx.init);
        for (const char* cmd :
             {"AT", "AT &F E0 &C1 &D2 V1 S0=0\\V1", "ATS7=60L0M1\\N3%C1&K3B0N1X4"}) {
            tick(0);
            log.Line(t, cs, tx.send + cmd + "<cr>");
            log.Line(t, cs, tx.recv + "<cr><lf>OK<cr><lf>");
            log.Line(t, cs, tx.okResponse);
        }
        tick(0);
        log.Line(t, cs, tx.dialing);
        log.Line(t, cs, tx.send + "ATDT0123456789;<cr>");
        log.Line(t, cs, tx.recv + "<cr><lf>OK<cr><lf>");
        log.Line(t, cs, tx.okResponse);
        log.Line(t, cs, tx.send + "ATDT<cr>");
        tick(30);
        const int speed = speeds[rand(0, 4)];
        log.Line(t, cs,
                 tx.recv + "<cr><lf>CONNECT " + std::to_string(speed) +
                     "/ARQ/V34/LAPM/V42BIS<cr><lf>");
        log.Line(t, cs, tx.connectResponse);
        log.Marker(t, cs, std::to_string(speed) + (call % 3 ? tx.connectedGa : tx.connectedWo));
        log.Line(t, cs, tx.errorControl);
        log.Line(t, cs, tx.compression);
        if (call % 50 == 7) {
            std::string longLine = tx.diagnostic;
            const int n = rand(260, 700);
            while (longLine.size() < size_t(n))
                longLine += "V34 symbol rate 3429, carrier 1959Hz, pre-emphasis 5, level -11dBm; ";
            log.Line(t, cs, longLine);
        }
        // Connected for a while, but never past the next call's start.
        const int longest = int(std::min(gap / 2, 3.0 * 3600)) + 2;
        t += rand(std::min(int(gap / 10) + 1, longest), longest);
        log.Line(t, cs, tx.hangingUp);
        log.Line(t, cs, tx.hardwareHangup);
        tick(2);
        log.Line(t, cs, tx.recv + "<cr><lf>NO CARRIER<cr><lf>");
        log.Line(t, cs, tx.noCarrier);
        log.Marker(t, cs, call % 4 ? tx.sessionFull : tx.sessionHalf);
        log.Line(t, cs, tx.reads + std::to_string(rand(1000, 9000000)) + tx.bytes);
        log.Line(t, cs, tx.writes + std::to_string(rand(1000, 900000)) + tx.bytes);
        log.Line(t, cs, tx.closed);
    }
    if (std::fclose(out) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
