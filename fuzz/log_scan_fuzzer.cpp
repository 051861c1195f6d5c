// A fuzzed modem log read both ways: the block-wise scan's total and compaction must equal the
// plain fgets-and-strstr reading byte for byte, and compaction must keep the log as its backup.

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "fuzz_support.h"
#include "modemlog/compaction.h"
#include "modemlog/connection_scan.h"
#include "platform/text_stream.h"
#include "tests/reference/reference.h"

namespace {

const TimeValue kJune1998Start = 896626800; // 1998-06-01 00:00:00 at UTC+9
const TimeValue kJune1998End = 899218799;   // 1998-06-30 23:59:59 at UTC+9

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("TZ", "JST-9", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputReader input(data, size);
    // Mostly a realistic period; sometimes any bounds at all.
    TimeValue start = kJune1998Start, end = kJune1998End;
    if (input.Byte() & 1) {
        start = input.Int32();
        end = input.Int32();
    }
    const std::string log = input.Rest();
    const std::string path = ScratchDirectory() + "/Modemlog.txt";
    WriteWholeFile(path, log);

    TextStream stream;
    if (!stream.Open(path, "rt"))
        Fail("cannot open the log");
    const int64_t total = ScanConnectionTime(stream, start, end);
    stream.Close();
    if (total != ReferenceConnectionTime(path, start, end))
        Fail("the scan's total differs from the plain reading's");

    std::string expected, compacted, backup;
    // The last input's backup would hold lines that this log lacks, to be carried over.
    std::remove((ScratchDirectory() + "/Modemlog.BAK").c_str());
    if (!ReferenceCompaction(path, &expected))
        Fail("the reference cannot read the log");
    if (!CompactLog(path).succeeded)
        Fail("compaction failed");
    if (!ReadWholeFile(path, &compacted) || compacted != expected)
        Fail("the compacted log differs from the plain reading's");
    if (!ReadWholeFile(ScratchDirectory() + "/Modemlog.BAK", &backup) || backup != log)
        Fail("the backup is not the log as it was");
    return 0;
}
