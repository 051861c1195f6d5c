/*
 * Checks the folding of CR LF to LF over text that arrives in parts. Folded feeds the parts in
 * order to one CrLfFold and joins what Part returns with what End returns, so a CR held back at
 * the end of a part is settled either by the next part or by End. The first test compares the
 * joined text over the cuts of each case; the second looks at single results and at where they lie
 * in memory.
 */
#include "platform/crlf_fold.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The text of the parts, each read into a buffer of its own with one free byte before it.
std::string Folded(const std::vector<std::string>& parts) {
    CrLfFold fold;
    std::string text;
    for (const std::string& part : parts) {
        std::vector<char> buffer(part.size() + 1, '#');
        part.copy(buffer.data() + 1, part.size());
        // The text returned may point into the buffer, which dies with this round, so it is copied
        // at once.
        text += fold.Part(buffer.data() + 1, part.size());
    }
    return text += fold.End();
}

TEST(CrLfFold, ReadsEachCrLfAsOneLfWhereverThePartsAreCut) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string want;
    };
    const Case kCases[] = {
        {"crlf lines", "a\r\nb\r\n", "a\nb\n"},
        {"lone cr stays", "a\rb", "a\rb"},
        {"cr cr lf", "a\r\r\n", "a\r\n"},
        {"cr cr cr lf", "\r\r\r\n", "\r\r\n"},
        {"lone cr at the end", "a\r", "a\r"},
        {"two crs at the end", "a\r\r", "a\r\r"},
        {"lf cr", "a\n\rb", "a\n\rb"},
        {"lf cr lf", "\n\r\n", "\n\n"},
        {"crlf only", "\r\n", "\n"},
        {"bare lfs", "\n\n", "\n\n"},
        {"cr lf cr lf", "\r\n\r\n", "\n\n"},
        {"nul kept", std::string("x\0\r\n", 4), std::string("x\0\n", 3)},
        {"empty", "", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string& b = c.bytes;
        EXPECT_EQ(Folded({b}), c.want);
        std::vector<std::string> bytes;
        for (const char ch : b)
            bytes.emplace_back(1, ch);
        EXPECT_EQ(Folded(bytes), c.want) << "a byte at a time";
        // Both cuts run up to b.size(), so parts may be empty: "\r\n" cut at 1 and 1 gives "\r",
        // "" and "\n", and the CR must stay held across the empty part.
        for (size_t i = 0; i <= b.size(); ++i) {
            for (size_t j = i; j <= b.size(); ++j) {
                SCOPED_TRACE(testing::Message() << "cut at " << i << " and " << j);
                EXPECT_EQ(Folded({b.substr(0, i), b.substr(i, j - i), b.substr(j)}), c.want);
            }
        }
    }
}

TEST(CrLfFold, HeldCrComesBeforeThePartOnlyWhereNoLfFollowsIt) {
    CrLfFold fold;
    char first[] = "#ab\r";
    EXPECT_EQ(fold.Part(first + 1, 3), "ab");
    char second[] = "#c";
    const std::string_view text = fold.Part(second + 1, 1);
    EXPECT_EQ(text, "\rc");
    EXPECT_EQ(text.data(), second) << "in the free byte before the part";
    char third[] = "#\r";
    EXPECT_EQ(fold.Part(third + 1, 1), "");
    char fourth[] = "#\nd";
    // The held CR is dropped, for an LF opens this part, and End has nothing left to give.
    EXPECT_EQ(fold.Part(fourth + 1, 2), "\nd");
    EXPECT_EQ(fold.End(), "");
}

} // namespace
