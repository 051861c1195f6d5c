// A line's digest is built from the parts the line comes in, which depend on where blocks and
// pieces happen to end: however it is cut, one line must give one digest, and lines that differ
// must give different ones.

#include "modemlog/line_digest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

LineDigest InParts(const std::string& line, const std::vector<size_t>& cuts) {
    LineDigest digest;
    size_t at = 0;
    for (const size_t cut : cuts) {
        digest.Add(line.data() + at, cut - at);
        at = cut;
    }
    digest.Add(line.data() + at, line.size() - at);
    return digest;
}

TEST(LineDigest, OneLineOneDigestHoweverItIsCut) {
    const std::string line = "06-17-1998 21:33:45 - 28800bps \x90\xda\x91\xb1\x82\xaa\x8a\x6d\x97"
                             "\xa7\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42\n";
    const LineDigest whole = InParts(line, {});
    std::vector<size_t> everyByte;
    for (size_t i = 1; i < line.size(); ++i)
        everyByte.push_back(i);
    const std::vector<size_t> kCuts[] = {{1}, {7}, {8}, {9}, {3, 5, 16}, {8, 16, 24}, everyByte};
    for (const std::vector<size_t>& cuts : kCuts) {
        SCOPED_TRACE(testing::Message() << cuts.size() << " cuts, first at " << cuts[0]);
        EXPECT_EQ(InParts(line, cuts), whole);
    }
}

TEST(LineDigest, LinesThatDifferDigestApart) {
    const std::string base = "06-17-1998 21:33:45 - abcdefgh\n";
    std::vector<std::string> lines = {base,
                                      base.substr(1),
                                      base + "x",
                                      "",
                                      "\n",
                                      std::string(8, 'a'),
                                      std::string(9, 'a'),
                                      std::string(16, '\0'),
                                      std::string(17, '\0')};
    // One byte changed at every place: in every lane of a word and in the bytes after the last.
    for (size_t i = 0; i < base.size(); ++i) {
        std::string changed = base;
        changed[i] ^= 0x40;
        lines.push_back(changed);
    }
    for (size_t a = 0; a < lines.size(); ++a) {
        for (size_t b = a + 1; b < lines.size(); ++b) {
            SCOPED_TRACE(testing::Message() << "lines " << a << " and " << b);
            EXPECT_FALSE(InParts(lines[a], {}) == InParts(lines[b], {}));
        }
    }
}

} // namespace
