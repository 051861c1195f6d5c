// The commands that the benchmark times, without any window:
//   bench_tool calc <log> <year> [month]        Calculate with the default rules; prints the result
//   bench_tool report <log> <year>              the year's report with the default rules, as TSV
//   bench_tool calls <log> <year>               the calls of the year's thirteen periods and their
//                                               charges under a tariff with a free band; prints
//                                               the whole year's total
//   bench_tool compact <log>                    compacts the log in place, keeping the backup
//   bench_tool reference-calc <log> <year> [month]
//   bench_tool reference-compact <log> <out>    writes what compaction must produce
// Texts are printed as UTF-8. Arguments are taken as Shift_JIS bytes, as the dialog would pass
// them.

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "modemlog/calculate.h"
#include "modemlog/call_list.h"
#include "modemlog/charge.h"
#include "modemlog/compaction.h"
#include "modemlog/year_report.h"
#include "period/period.h"
#include "platform/encoding.h"
#include "platform/time_value.h"
#include "tests/reference/reference.h"

namespace {

int Print(const Outcome& outcome) {
    std::string text;
    SjisToUtf8(outcome.text, &text);
    std::printf("%s\n", text.c_str());
    return outcome.succeeded ? 0 : 1;
}

// The peak resident memory of this program alone: rusage would also count the process it was
// started from, whose pages it had before exec.
void ReportPeakMemory() {
    const char* path = std::getenv("BENCH_RSS_FILE");
    FILE* status = path ? std::fopen("/proc/self/status", "r") : nullptr;
    if (!status)
        return;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            if (FILE* out = std::fopen(path, "w")) {
                std::fprintf(out, "%ld\n", std::strtol(line + 6, nullptr, 10));
                std::fclose(out);
            }
        }
    }
    std::fclose(status);
}

int Run(int argc, char** argv);

} // namespace

int main(int argc, char** argv) {
    ReadTimeZoneOnce();
    const int status = Run(argc, argv);
    ReportPeakMemory();
    return status;
}

namespace {

int Run(int argc, char** argv) {
    if (argc < 3)
        return 2;
    const std::string command = argv[1];
    const std::string log = argv[2];
    const std::string year = argc > 3 ? argv[3] : "";
    const std::string month = argc > 4 ? argv[4] : "";

    if (command == "calc")
        return Print(Calculate(log, year, month, DefaultPeriodRules()));
    if (command == "compact")
        return Print(CompactLog(log));
    if (command == "report") {
        const YearReport report = ReportYear(log, year, DefaultPeriodRules());
        if (!report.outcome.succeeded)
            return Print(report.outcome);
        std::string text;
        SjisToUtf8(ReportTsv(report), &text);
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    if (command == "calls") {
        const YearCalls calls = ListYearCalls(log, year, DefaultPeriodRules());
        if (!calls.report.outcome.succeeded)
            return Print(calls.report.outcome);
        const Tariff tariff{180, 10, 0, FreeBand{23 * 3600, 8 * 3600}};
        int64_t yen = 0;
        size_t count = 0;
        StandardClock clock;
        for (const std::vector<Call>& row : calls.calls) {
            for (const Call& call : row)
                yen += ChargeOf(call, tariff, clock).yen;
            count += row.size();
        }
        std::string text;
        SjisToUtf8(TotalText(calls.report.rows.back().seconds), &text);
        std::printf("%s\n%zu calls, %lld yen\n", text.c_str(), count, static_cast<long long>(yen));
        return 0;
    }
    if (command == "reference-calc") {
        Period p;
        if (ComputePeriod(year, month, DefaultPeriodRules(), &p) != kPeriodValid)
            return 2;
        const PeriodSeconds bounds = PeriodTimeValues(p);
        const int64_t total = ReferenceConnectionTime(log, bounds.first, bounds.last);
        if (total < 0)
            return 1;
        std::string text;
        SjisToUtf8(TotalText(total), &text);
        std::printf("%s\n", text.c_str());
        return 0;
    }
    if (command == "reference-compact" && argc > 3) {
        std::string compacted;
        if (!ReferenceCompaction(log, &compacted))
            return 1;
        FILE* out = std::fopen(argv[3], "wb");
        if (!out || std::fwrite(compacted.data(), 1, compacted.size(), out) != compacted.size() ||
            std::fclose(out) != 0)
            return 1;
        return 0;
    }
    return 2;
}

} // namespace
