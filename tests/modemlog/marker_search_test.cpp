// The block search must find every marker text that the table holds wherever it stands, and
// nothing else, whatever the chatter around it: the search derives what it looks for from the
// table, so these cases are derived from it too.

#include "modemlog/marker_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "modemlog/markers.h"
#include "modemlog/month_filter.h"
#include "support/fixtures.h"
#include "support/sjis.h"
#include "support/temp_dir.h"

// A form's name where a failing test names its parameter.
static void PrintTo(SearchForm form, std::ostream* out) {
    *out << NameOf(form);
}

namespace {

struct Found {
    size_t start; // of the marker text
    unsigned kind;
    bool operator==(const Found&) const = default;
};

// Every marker text in [0, size) by brute force, in the order of their starts.
std::vector<Found> PlainSearch(const std::string& bytes) {
    std::vector<Found> found;
    for (size_t at = 0; at < bytes.size(); ++at) {
        for (const MarkerText& m : kMarkerTexts) {
            if (bytes.compare(at, m.size, m.text, m.size) == 0)
                found.push_back({at, m.kind});
        }
    }
    return found;
}

// What FindMarkerText reports within the bytes less `skip` at the front and `cut` at the back,
// turned into starts from there: a hit's kinds must be those of the texts found around it.
std::vector<Found> BlockSearch(const std::string& bytes, size_t skip = 0, size_t cut = 0) {
    std::vector<Found> found;
    const char* const begin = bytes.data() + skip;
    const char* const end = bytes.data() + bytes.size() - cut;
    for (MarkerHit hit = FindMarkerText(begin, begin, end); hit.anchor;
         hit = FindMarkerText(begin, hit.anchor + 1, end)) {
        unsigned kindsThere = 0;
        for (const MarkerText& m : kMarkerTexts) {
            for (size_t back = 0; back < m.size; ++back) {
                const char* start = hit.anchor - back;
                if (start >= begin && size_t(end - start) >= m.size &&
                    std::memcmp(start, m.text, m.size) == 0 && (hit.kinds & m.kind)) {
                    found.push_back({size_t(start - begin), m.kind});
                    kindsThere |= m.kind;
                }
            }
        }
        EXPECT_EQ(kindsThere, hit.kinds) << "hit at " << hit.anchor - begin;
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.start != b.start ? a.start < b.start : a.kind < b.kind;
    });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

std::string Filler(size_t size, unsigned seed) {
    // Bytes of Japanese text and the probe bytes of the search, so candidates abound.
    const char kBytes[] = "\x82\xcc\x8a\x6d\x93\x9d\x8c\x76\x90\xda\x42\x76 0:-\x81\x83";
    std::mt19937 rng(seed);
    std::string s(size, ' ');
    for (char& c : s)
        c = kBytes[rng() % (sizeof kBytes - 1)];
    return s;
}

TEST(MarkerSearch, TheTableHoldsTheDriversTexts) {
    const std::string kTexts[] = {Sjis(u8"接続が確立しました。"), Sjis(u8"接続を確立しました。"),
                                  Sjis(u8"ｾｯｼｮﾝの統計"), Sjis(u8"セッションの統計")};
    const MarkerKind kKinds[] = {kConnectionMarker, kConnectionMarker, kSessionMarker,
                                 kSessionMarker};
    ASSERT_EQ(std::size(kMarkerTexts), std::size(kTexts));
    for (size_t i = 0; i < std::size(kTexts); ++i) {
        EXPECT_EQ(std::string(kMarkerTexts[i].text, kMarkerTexts[i].size), kTexts[i]);
        EXPECT_EQ(kMarkerTexts[i].kind, kKinds[i]);
    }
}

// Every text at every place of a range, whose bounds may cut it.
TEST(MarkerSearch, FindsEveryTextAtEveryPlace) {
    for (const MarkerText& m : kMarkerTexts) {
        const std::string text(m.text, m.size);
        SCOPED_TRACE(text);
        for (size_t size = m.size; size <= 110; size += 7) {
            for (size_t at = 0; at + m.size <= size; ++at) {
                std::string bytes = Filler(size, unsigned(size * 131 + at));
                bytes.replace(at, m.size, text);
                SCOPED_TRACE(testing::Message() << "at " << at << " of " << size);
                ASSERT_FALSE(PlainSearch(bytes).empty());
                // The range's bounds also cut the text short where it stands at either end.
                for (const size_t skip : {0, 1})
                    for (const size_t cut : {0, 1})
                        ASSERT_EQ(BlockSearch(bytes, skip, cut),
                                  PlainSearch(bytes.substr(skip, size - skip - cut)))
                            << "skip " << skip << " cut " << cut;
            }
        }
    }
}

// A text with any one byte changed, as chatter that shares the marker words would have it.
TEST(MarkerSearch, NearMissesAreNoHits) {
    for (const MarkerText& m : kMarkerTexts) {
        for (size_t i = 0; i < m.size; ++i) {
            for (const char other : {'\x82', '\x42', ' ', '\x93'}) {
                std::string bytes = Filler(40, unsigned(i)) + std::string(m.text, m.size) +
                                    Filler(40, unsigned(i + 99));
                if (bytes[40 + i] == other)
                    continue;
                bytes[40 + i] = other;
                SCOPED_TRACE(testing::Message() << std::string(m.text, m.size) << " byte " << i);
                EXPECT_EQ(BlockSearch(bytes), PlainSearch(bytes));
            }
        }
    }
}

TEST(MarkerSearch, EqualsThePlainSearchOnRandomChatter) {
    const std::string fragments[] = {
        Sjis(u8"接続が確立しました。"),
        Sjis(u8"接続を確立しました。"),
        Sjis(u8"ｾｯｼｮﾝの統計"),
        Sjis(u8"セッションの統計"),
        Sjis(u8"確立しました。"),
        Sjis(u8"の統計"),
        Sjis(u8"接続を確立しています。"),
        Sjis(u8"セッション統計"),
        Sjis(u8"ｾｯｼｮﾝ"),
        Sjis(u8"接続"),
        "\x90",
        "\x8a\x6d",
        " - ",
    };
    for (unsigned seed = 0; seed < 300; ++seed) {
        std::mt19937 rng(seed);
        std::string bytes;
        const size_t parts = rng() % 40;
        for (size_t p = 0; p < parts; ++p)
            bytes += fragments[rng() % std::size(fragments)];
        SCOPED_TRACE(seed);
        ASSERT_EQ(BlockSearch(bytes), PlainSearch(bytes));
    }
}

// What FindMarkerLines reports over whole lines: each line holding a marker text, with the kinds
// of all the texts in it and whether it holds a NUL. The slack past the end holds marker texts and
// no line feed, so that a search that let those bytes count would report a line or a kind too many.
struct LineFound {
    size_t begin, end;
    unsigned kinds;
    bool nul;
    bool operator==(const LineFound&) const = default;
};

std::vector<LineFound> PlainLines(const std::string& lines) {
    std::vector<LineFound> found;
    for (size_t begin = 0; begin < lines.size();) {
        const size_t end = lines.find('\n', begin) + 1;
        unsigned kinds = 0;
        for (const Found& f : PlainSearch(lines.substr(begin, end - begin)))
            kinds |= f.kind;
        if (kinds)
            found.push_back({begin, end, kinds, lines.find('\0', begin) < end});
        begin = end;
    }
    return found;
}

// Each machine form of the search on its own, skipped by name where this processor lacks it.
class MarkerLineSearch : public testing::TestWithParam<SearchForm> {
protected:
    void SetUp() override {
        if (!CanRun(GetParam()))
            GTEST_SKIP() << "this processor cannot run the " << NameOf(GetParam()) << " search";
    }
};

INSTANTIATE_TEST_SUITE_P(Forms, MarkerLineSearch, testing::ValuesIn(kSearchForms),
                         [](const testing::TestParamInfo<SearchForm>& form) {
                             return std::string(NameOf(form.param));
                         });

// In batches of `batch` lines, each search going on from the last line found.
std::vector<LineFound> LineSearch(SearchForm form, const std::string& lines, size_t batch,
                                  MonthFilter* filter = nullptr) {
    std::string padded = lines;
    while (padded.size() < lines.size() + kMarkerSearchSlack)
        padded += Sjis(u8"確立しました。ｾｯｼｮﾝの統計");
    const char* const begin = padded.data();
    const char* const end = begin + lines.size();
    std::vector<LineFound> found;
    std::vector<MarkerLine> got(batch);
    for (const char* from = begin;;) {
        const size_t n = FindMarkerLinesIn(form, from, end, got.data(), batch, filter);
        for (size_t i = 0; i < n; ++i) {
            EXPECT_TRUE(!got[i].unjudged || (filter && i == n - 1)) << "line " << i << " of " << n;
            if (got[i].unjudged && filter && !filter->MayCount(got[i].begin))
                continue;
            found.push_back({size_t(got[i].begin - begin), size_t(got[i].end - begin), got[i].kinds,
                             got[i].nul});
        }
        if (!SearchGoesOn(got.data(), n, batch) || found.size() > lines.size())
            break;
        from = got[n - 1].end;
    }
    return found;
}

TEST_P(MarkerLineSearch, FindsTheLinesThatHoldTexts) {
    const std::string fragments[] = {
        Sjis(u8"接続が確立しました。"),
        Sjis(u8"接続を確立しました。"),
        Sjis(u8"ｾｯｼｮﾝの統計"),
        Sjis(u8"セッションの統計"),
        Sjis(u8"確立しました。"),
        Sjis(u8"の統計"),
        Sjis(u8"接続を確立しています。"),
        "01-01-1998 00:00:00.00 - ",
        "\r\n",
        "\n",
        "\r",
        "\x82",
        std::string(1, '\0'),
        std::string(40, 'x'),
    };
    for (unsigned seed = 0; seed < 2000; ++seed) {
        std::mt19937 rng(seed);
        std::string lines;
        const size_t parts = rng() % 60;
        for (size_t p = 0; p < parts; ++p)
            lines += fragments[rng() % std::size(fragments)];
        lines += "\n";
        SCOPED_TRACE(seed);
        const std::vector<LineFound> want = PlainLines(lines);
        for (const size_t batch : {1, 2, 64})
            ASSERT_EQ(LineSearch(GetParam(), lines, batch), want) << "batch " << batch;
    }
}

// Every text at every place of one line of every length up to past two words, so that it falls
// in every lane of each form, in a last word cut short and across the word after.
TEST_P(MarkerLineSearch, FindsEveryTextAtEveryPlaceOfALine) {
    for (const MarkerText& m : kMarkerTexts) {
        const std::string text(m.text, m.size);
        SCOPED_TRACE(text);
        for (size_t size = m.size; size <= 200; size += 3) {
            for (size_t at = 0; at + m.size <= size; ++at) {
                std::string line = Filler(size, unsigned(size * 131 + at));
                line.replace(at, m.size, text);
                line += "\n";
                SCOPED_TRACE(testing::Message() << "at " << at << " of " << size);
                ASSERT_EQ(LineSearch(GetParam(), line, 1), PlainLines(line));
            }
        }
    }
}

// The wide search takes a block in chunks of 4096 bytes and words of 64, and finds a line's ends
// in the word of its marker or the next one out: marker lines of every length, moved byte by
// byte across those edges, with lines longer than two words and ones far longer than a chunk.
TEST_P(MarkerLineSearch, FindsLinesAcrossWordAndChunkEdges) {
    const std::string texts[] = {Sjis(u8"接続が確立しました。"), Sjis(u8"ｾｯｼｮﾝの統計"),
                                 Sjis(u8"セッションの統計"), Sjis(u8"回線の統計"),
                                 Sjis(u8"接続を確立しています。")};
    std::mt19937 rng(7);
    std::string body;
    while (body.size() < 3 * 4096 + 500) {
        const size_t before = rng() % 4 == 0 ? rng() % 300 : rng() % 40;
        std::string line = "06-15-1998 10:00:00.00 - " + std::string(before, 'x');
        line += texts[rng() % std::size(texts)];
        if (rng() % 5 == 0)
            line += texts[rng() % std::size(texts)];
        line += std::string(rng() % 4 == 0 ? rng() % 200 : rng() % 20, 'y');
        if (rng() % 60 == 0)
            line += std::string(5000, 'z');
        if (rng() % 40 == 0)
            line.insert(line.size() / 2, 1, '\0');
        body += line + (rng() % 3 ? "\r\n" : "\n");
    }
    for (size_t shift = 0; shift < 140; ++shift) {
        const std::string lines = std::string(shift, 'p') + "\n" + body;
        SCOPED_TRACE(testing::Message() << "shift " << shift);
        const std::vector<LineFound> want = PlainLines(lines);
        for (const size_t batch : {1, 7, 64})
            ASSERT_EQ(LineSearch(GetParam(), lines, batch), want) << "batch " << batch;
    }
}

// A filter drops a line that is one piece (at most 255 bytes read in text mode, CR LF as one, no
// NUL) when it rejects the stamp there; a longer line or one with a NUL goes on, since a later
// piece, with a stamp of its own, may hold the marker.
TEST_P(MarkerLineSearch, FilterDropsOnlyLinesOfOnePieceThatItRejects) {
    ScopedTimeZone zone("UTC");
    TimeValueConverter june(Utc(1998, 6, 1, 0, 0, 0), Utc(1998, 6, 30, 23, 59, 59));
    MonthFilter filter(june);
    const std::string marker = Sjis(u8"接続が確立しました。");
    struct Line {
        std::string bytes;
        bool dropped;
    };
    std::vector<Line> cases;
    // June of another year comes after June 1998, whose month bytes it shares.
    for (const std::string stamp : {"01-15-1998 10:00:00.00 - ", "06-15-1998 10:00:00.00 - ",
                                    "06-15-1997 10:00:00.00 - ", "garbage - "}) {
        const bool rejected = stamp.starts_with("01-") || stamp.substr(6, 4) == "1997";
        for (const size_t textSize : {254, 255, 256, 300}) {
            for (const bool crlf : {false, true}) {
                for (const bool nul : {false, true}) {
                    std::string line = stamp;
                    line +=
                        std::string(textSize - line.size() - marker.size() - 1, nul ? 'x' : 'y');
                    if (nul)
                        line[line.size() / 2] = '\0';
                    line += marker + (crlf ? "\r\n" : "\n");
                    cases.push_back({line, rejected && textSize <= 255 && !nul});
                }
            }
        }
    }
    std::string lines;
    std::vector<LineFound> want;
    for (const Line& c : cases) {
        if (!c.dropped)
            want.push_back({lines.size(), lines.size() + c.bytes.size(), kConnectionMarker,
                            c.bytes.find('\0') != std::string::npos});
        lines += c.bytes;
    }
    ASSERT_LT(want.size(), cases.size());
    for (const size_t batch : {1, 64})
        EXPECT_EQ(LineSearch(GetParam(), lines, batch, &filter), want) << "batch " << batch;
}

} // namespace
