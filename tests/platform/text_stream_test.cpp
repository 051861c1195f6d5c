/*
 * Checks a text stream that turns CR LF into LF when opened with "rt" and LF into CR LF when
 * opened with "wt". In the fixture, Pieces stores bytes and collects what GetLine makes of them,
 * while Written sends text through a stream and returns the bytes on disk. Many tests move line
 * ends across the edges of the read and write buffers, where a pair could be torn. Others make
 * system calls fail through the shared fault plan and check that the stream remembers the error
 * until it is opened again.
 */
#include "platform/text_stream.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/syscalls.h"
#include "support/fault_plan.h"
#include "support/sjis.h"
#include "support/temp_dir.h"

namespace {

bool Put(TextStream& stream, const std::string& text) {
    return stream.Write(text.data(), text.size());
}

class TextStreamTest : public testing::Test {
protected:
    // Fails the calls of this kind from now on, or from the `from`-th one (counted from 1).
    void Fail(sys::Op op, int error, int from = 1) {
        // The plan wants the number of calls to let through, one less than `from`: Fail(op, error,
        // 2) lets one call pass and fails the next.
        m_faults.Fail({op, nullptr, from - 1, error});
    }

    // Every piece GetLine gives for the file, each with the bytes up to its terminating NUL.
    std::vector<std::string> Pieces(const std::string& bytes, int size = 256) {
        WriteFileBytes(m_dir.File("log.txt"), bytes);
        TextStream in;
        EXPECT_TRUE(in.Open(m_dir.File("log.txt"), "rt"));
        std::vector<std::string> pieces;
        std::vector<char> buffer(static_cast<size_t>(size));
        // GetLine gives 0 both at the end of the file and after an error, so Failed is asked once
        // the loop is over.
        while (in.GetLine(buffer.data(), size))
            pieces.emplace_back(buffer.data());
        EXPECT_FALSE(in.Failed());
        return pieces;
    }

    // In writes of `chunk` bytes each, the whole text at once by default.
    std::string Written(const std::string& text, size_t chunk = std::string::npos) {
        TextStream out;
        EXPECT_TRUE(out.Open(m_dir.File("out.txt"), "wt"));
        // With the default chunk, npos, the first write takes the whole text and `at` then becomes
        // npos, which ends the loop. An empty text makes no write at all.
        for (size_t at = 0; at < text.size(); at += chunk)
            EXPECT_TRUE(out.Write(text.data() + at, std::min(chunk, text.size() - at)));
        // Written bytes may still lie in the stream's buffer, so the file is read back only after
        // Close.
        EXPECT_TRUE(out.Close());
        return ReadFileBytes(m_dir.File("out.txt"));
    }

    TempDir m_dir;
    FaultPlan m_faults;
};

TEST_F(TextStreamTest, ReadsCrLfAsOneLineFeed) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* name;
        std::string bytes;
        Lines want;
    };
    // Only an LF ends a piece: "a\rb\r\n" comes as the single piece "a\rb\n". A CR is dropped just
    // where an LF follows it directly, so of the two in "a\r\r\n" the first stays.
    const Case kCases[] = {
        {"crlf lines", "a\r\nb\r\n", {"a\n", "b\n"}},
        {"lone cr stays", "a\rb\r\n", {"a\rb\n"}},
        {"cr before crlf", "a\r\r\n", {"a\r\n"}},
        {"cr at end of file", "a\r", {"a\r"}},
        {"bare lf", "a\nb\n", {"a\n", "b\n"}},
        {"lf cr", "a\n\rb", {"a\n", "\rb"}},
        {"last line without lf", "x\r\ny", {"x\n", "y"}},
        {"empty lines", "\r\n\r\n", {"\n", "\n"}},
        {"empty file", "", {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Pieces(c.bytes), c.want);
    }
}

TEST_F(TextStreamTest, LongLineArrivesInPiecesOf255Bytes) {
    const std::string line(300, 'x');
    // A buffer of 256 bytes holds 255 and the terminating NUL, so 300 bytes come as 255 and 45.
    // The line end goes with the second piece.
    EXPECT_EQ(
        Pieces(line + "\r\nnext\r\n"),
        (std::vector<std::string>{std::string(255, 'x'), std::string(45, 'x') + "\n", "next\n"}));
    // A line of 254 bytes and its line end fit one piece; one byte more and the LF comes alone.
    EXPECT_EQ(Pieces(std::string(254, 'y') + "\r\n"),
              (std::vector<std::string>{std::string(254, 'y') + "\n"}));
    EXPECT_EQ(Pieces(std::string(255, 'y') + "\r\n"),
              (std::vector<std::string>{std::string(255, 'y'), "\n"}));
}

TEST_F(TextStreamTest, SmallBufferTakesOneByteAtATime) {
    // Two bytes leave room for one byte and its NUL. The CR LF must still count as a single byte.
    EXPECT_EQ(Pieces("ab\r\n", 2), (std::vector<std::string>{"a", "b", "\n"}));
}

TEST_F(TextStreamTest, CrLfAcrossTheReadBufferBoundary) {
    // A CR that ends one read of the stream must still meet its LF.
    const size_t kRead = TextStream::kReadBufferBytes;
    // At kRead - 1 the CR is the last byte of a full first buffer and its LF the first byte of the
    // next. The other places put the pair wholly on one side or one byte further on.
    for (size_t crAt : {kRead - 2, kRead - 1, kRead, kRead + 1}) {
        for (int size : {256, 4096, 100000}) {
            SCOPED_TRACE(testing::Message() << "CR at " << crAt << ", size " << size);
            std::string bytes;
            // Whole lines of 10 bytes fill up the text until 10 bytes or fewer are missing; the
            // z's then bring it to exactly crAt bytes, so the CR added below lands at that index.
            while (bytes.size() + 10 < crAt)
                bytes += "12345678\r\n";
            bytes.append(crAt - bytes.size(), 'z');
            std::string want = bytes;
            // The expected text is folded here in the simplest way, one CR at a time, so that it
            // does not depend on the code under test.
            for (size_t at; (at = want.find("\r\n")) != std::string::npos;)
                want.erase(at, 1);
            bytes += "\r\ntail";
            want += "\ntail";
            std::string got;
            for (const std::string& piece : Pieces(bytes, size))
                got += piece;
            EXPECT_EQ(got.size(), want.size());
            // Compared inside EXPECT_TRUE so that a mismatch does not print the whole text; the
            // sizes above give the first hint.
            EXPECT_TRUE(got == want);
        }
    }
}

TEST_F(TextStreamTest, NulInsideALineStillEndsThePieceAtTheLineFeed) {
    WriteFileBytes(m_dir.File("log.txt"), std::string("ab\0cd\r\nef\r\n", 11));
    TextStream in;
    ASSERT_TRUE(in.Open(m_dir.File("log.txt"), "rt"));
    char buffer[256];
    // The filler shows that the NUL behind the LF was put there by GetLine and was not in the
    // buffer already.
    std::memset(buffer, '#', sizeof buffer);
    ASSERT_TRUE(in.GetLine(buffer, sizeof buffer));
    // Seven bytes: a, b, NUL, c, d, LF and the terminating NUL. Only the LF ends the piece, so a
    // caller that trusts strlen would see two bytes.
    EXPECT_EQ(std::string(buffer, 7), std::string("ab\0cd\n\0", 7));
    ASSERT_TRUE(in.GetLine(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "ef\n");
    EXPECT_FALSE(in.GetLine(buffer, sizeof buffer));
}

TEST_F(TextStreamTest, GetLineCountsEveryStoredByte) {
    WriteFileBytes(m_dir.File("log.txt"), std::string("ab\0cd\r\n", 7) + std::string(300, 'x'));
    TextStream in;
    ASSERT_TRUE(in.Open(m_dir.File("log.txt"), "rt"));
    char buffer[256];
    // The count takes in the NUL and the LF but not the dropped CR: a, b, NUL, c, d and LF make 6.
    EXPECT_EQ(in.GetLine(buffer, sizeof buffer), 6u);
    EXPECT_EQ(in.GetLine(buffer, sizeof buffer), 255u);
    EXPECT_EQ(in.GetLine(buffer, sizeof buffer), 45u);
    // 0 can only mean that nothing more is to come, for a piece holds at least one byte, even for
    // an empty line, which gives its LF.
    EXPECT_EQ(in.GetLine(buffer, sizeof buffer), 0u);
}

TEST_F(TextStreamTest, RawReadsAfterLinesGoWhereTheyAreSent) {
    std::string bytes = "first\r\n";
    while (bytes.size() < 200000)
        bytes += "0123456789\r\n";
    WriteFileBytes(m_dir.File("log.txt"), bytes);
    TextStream in;
    ASSERT_TRUE(in.Open(m_dir.File("log.txt"), "rt"));
    char piece[256];
    ASSERT_TRUE(in.GetLine(piece, sizeof piece));
    EXPECT_STREQ(piece, "first\n");
    // The range is counted in bytes of the file, so it starts at 7, behind "first\r\n", although
    // GetLine gave out only 6 bytes. From here on the bytes come raw, with their CRs.
    ASSERT_TRUE(in.ReadBetween(7, in.Length()));
    std::string raw;
    char block[4096];
    // As with GetLine, 0 stands for the end and for an error, and Failed below tells them apart.
    for (size_t n; (n = in.ReadRaw(block, sizeof block)) > 0;)
        raw.append(block, n);
    EXPECT_FALSE(in.Failed());
    EXPECT_TRUE(raw == bytes.substr(7));
}

TEST_F(TextStreamTest, RawReadErrorIsReported) {
    WriteFileBytes(m_dir.File("log.txt"), "line\r\n");
    TextStream in;
    ASSERT_TRUE(in.Open(m_dir.File("log.txt"), "rt"));
    Fail(sys::Op::Read, EIO);
    char block[64];
    // The error comes back as 0 bytes, just like an empty file; Failed and Error are what set it
    // apart.
    EXPECT_EQ(in.ReadRaw(block, sizeof block), 0u);
    EXPECT_TRUE(in.Failed());
    EXPECT_EQ(in.Error(), EIO);
}

TEST_F(TextStreamTest, ReadErrorEndsReadingAndIsReported) {
    std::string bytes;
    while (bytes.size() < 100000)
        bytes += "0123456789abcdef\r\n";
    WriteFileBytes(m_dir.File("log.txt"), bytes);
    TextStream in;
    ASSERT_TRUE(in.Open(m_dir.File("log.txt"), "rt"));
    // The first read passes, so the stream has lines to give before it meets the error at the
    // second. The file is made larger than one read for that reason.
    Fail(sys::Op::Read, EIO, 2);
    char buffer[256];
    size_t got = 0;
    while (in.GetLine(buffer, sizeof buffer))
        got += std::strlen(buffer);
    EXPECT_TRUE(in.Failed());
    EXPECT_GT(got, 0u);
    // No more can arrive than the one read that succeeded brought in.
    EXPECT_LE(got, 64u * 1024);
    // The error holds: a further call must not start reading again behind the gap.
    EXPECT_FALSE(in.GetLine(buffer, sizeof buffer));
    // Close gives true for a reader even after a read error, so the caller has to ask Failed.
    EXPECT_TRUE(in.Close());
}

TEST_F(TextStreamTest, ReadErrorAtTheStartGivesNoPiece) {
    WriteFileBytes(m_dir.File("log.txt"), "line\r\n");
    TextStream in;
    ASSERT_TRUE(in.Open(m_dir.File("log.txt"), "rt"));
    Fail(sys::Op::Read, EIO);
    char buffer[256];
    EXPECT_FALSE(in.GetLine(buffer, sizeof buffer));
    EXPECT_TRUE(in.Failed());
}

TEST_F(TextStreamTest, OpensOnlyRegularFiles) {
    ASSERT_EQ(mkfifo(m_dir.File("fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(m_dir.File("dir").c_str(), 0700), 0);
    // An open that waited for the FIFO's other end would hang the test here, so the stream must
    // refuse it without waiting.
    const std::string kPaths[] = {m_dir.File("fifo"), m_dir.File("dir"), "/dev/null",
                                  m_dir.File("missing"), ""};
    for (const std::string& path : kPaths) {
        for (const char* mode : {"rt", "wt"}) {
            // Writing to a missing name is allowed, as it creates the file, so this pair is no
            // refusal.
            if (path == m_dir.File("missing") && std::strcmp(mode, "wt") == 0)
                continue;
            SCOPED_TRACE(path + " " + mode);
            TextStream stream;
            EXPECT_FALSE(stream.Open(path, mode));
            EXPECT_FALSE(stream.IsOpen());
        }
    }
}

TEST_F(TextStreamTest, WriterThatCannotBeKeptLeavesNoNewFileBehind) {
    Fail(sys::Op::Stat, EIO); // the check that the opened file is a regular one fails
    TextStream out;
    EXPECT_FALSE(out.Open(m_dir.File("new.txt"), "wt"));
    EXPECT_FALSE(FileExists(m_dir.File("new.txt")));

    WriteFileBytes(m_dir.File("old.txt"), "x");
    // The fault still holds, so the open fails in the same way, but this time the file was there
    // before.
    EXPECT_FALSE(out.Open(m_dir.File("old.txt"), "wt"));
    EXPECT_TRUE(FileExists(m_dir.File("old.txt"))) << "a file it did not make is not its to delete";
}

TEST_F(TextStreamTest, RefusesUnknownModes) {
    WriteFileBytes(m_dir.File("log.txt"), "x");
    for (const char* mode : {"", "a", "r+", "rb", "wb", "x"}) {
        SCOPED_TRACE(mode);
        TextStream stream;
        EXPECT_FALSE(stream.Open(m_dir.File("log.txt"), mode));
    }
    // The modes with a w must be refused before the file is opened for writing, which would have
    // emptied it.
    EXPECT_EQ(ReadFileBytes(m_dir.File("log.txt")), "x");
}

TEST_F(TextStreamTest, ShiftJisNamesOpenTheirUnicodeFile) {
    WriteFileBytes(m_dir.File("\xE8\xA1\xA8.txt"), "hit\r\n"); // 表.txt in UTF-8
    TextStream in;
    // The caller gives the name in Shift_JIS, and Open looks for the file under its UTF-8 form.
    ASSERT_TRUE(in.Open(m_dir.path() + "/" + Sjis(u8"表.txt"), "rt"));
    char buffer[256];
    ASSERT_TRUE(in.GetLine(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "hit\n");
}

TEST_F(TextStreamTest, UnconvertibleNameCannotBeOpened) {
    TextStream out;
    // 85 40 is a pair to which code page 932 assigns no character, and the 81 below is a lead byte
    // with nothing after it. Open fails for both and does not make up a name.
    EXPECT_FALSE(out.Open(m_dir.path() + "/bad\x85\x40.txt", "wt"));
    EXPECT_FALSE(out.Open(m_dir.path() + "/bad\x81", "wt"));
}

TEST_F(TextStreamTest, WritesLineFeedsAsCrLf) {
    struct Case {
        std::string text;
        std::string want;
    };
    // A CR in the text is written as it is and gets no LF of its own; only the LFs are widened.
    const Case kCases[] = {
        {"a\nb", "a\r\nb"},
        {"\n\n", "\r\n\r\n"},
        {"a\rb\n", "a\rb\r\n"},
        {"", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Written(c.text), c.want);
    }
}

TEST_F(TextStreamTest, LongWritesSurviveTheBufferBoundary) {
    std::string text, want;
    for (int i = 0; i < 50000; ++i) {
        text += (i % 7 == 0) ? "\n" : "x";
        want += (i % 7 == 0) ? "\r\n" : "x";
    }
    const size_t buffer = TextStream::kWriteBufferBytes;
    // A run of LFs as long as the buffer needs twice its room on disk, so the buffer must be
    // handed on in the middle of the run.
    text += std::string(buffer, '\n');
    for (size_t i = 0; i < buffer; ++i)
        want += "\r\n";
    // Many small writes, as a copy of lines makes, bring line feeds to every place of a full
    // buffer; others fill it with bytes up to one short of its end.
    for (const size_t chunk :
         {std::string::npos, size_t{1}, size_t{3}, size_t{255}, buffer - 1, buffer, buffer + 1}) {
        SCOPED_TRACE(chunk);
        const std::string got = Written(text, chunk);
        EXPECT_EQ(got.size(), want.size());
        EXPECT_TRUE(got == want);
    }
}

TEST_F(TextStreamTest, WholeLinesMeetEveryPlaceOfTheBuffer) {
    // Lines of 1 to 300 bytes, each its own write, end at every place of a full buffer; among
    // them a part without its LF, which goes as Write takes it.
    std::vector<std::string> lines;
    std::string want;
    const size_t buffer = TextStream::kWriteBufferBytes;
    for (size_t i = 0; want.size() < 3 * buffer; ++i) {
        // The first round gives an empty line, and as 0 is a multiple of 97 it gets no LF either,
        // so WriteLine is also called with no bytes at all.
        std::string line(i % 300, char('a' + i % 26));
        if (i % 97 != 0)
            line += '\n';
        lines.push_back(line);
        // The expected bytes: a closing LF becomes CR LF, and a part without one stays as it is.
        want +=
            line.empty() || line.back() != '\n' ? line : line.substr(0, line.size() - 1) + "\r\n";
    }
    TextStream out;
    ASSERT_TRUE(out.Open(m_dir.File("out.txt"), "wt"));
    for (const std::string& line : lines)
        ASSERT_TRUE(out.WriteLine(line.data(), line.size()));
    ASSERT_TRUE(out.Close());
    const std::string got = ReadFileBytes(m_dir.File("out.txt"));
    EXPECT_EQ(got.size(), want.size());
    EXPECT_TRUE(got == want);

    // A line that fills the buffer to its last byte, or all but one, and one after it.
    for (size_t size = buffer - 3; size <= buffer + 1; ++size) {
        SCOPED_TRACE(size);
        // The CR adds a byte on disk, so a line of buffer - 1 bytes fills the buffer exactly and
        // one of buffer bytes runs over by one. The line after it shows that nothing is lost or
        // doubled at the edge.
        const std::string line = std::string(size - 1, 'f') + "\n";
        ASSERT_TRUE(out.Open(m_dir.File("out.txt"), "wt"));
        ASSERT_TRUE(out.WriteLine(line.data(), line.size()));
        ASSERT_TRUE(out.WriteLine("next\n", 5));
        ASSERT_TRUE(out.Close());
        EXPECT_TRUE(ReadFileBytes(m_dir.File("out.txt")) ==
                    line.substr(0, size - 1) + "\r\nnext\r\n");
    }

    ASSERT_TRUE(out.Open(m_dir.File("out.txt"), "wt"));
    Fail(sys::Op::Write, ENOSPC);
    const std::string big(TextStream::kWriteBufferBytes + 1000, 'b');
    EXPECT_FALSE(out.Write(big.data(), big.size()));
    // These five bytes would fit the buffer, but the earlier error still holds and WriteLine must
    // not report them as taken.
    EXPECT_FALSE(out.WriteLine("late\n", 5));
}

TEST_F(TextStreamTest, WritingEmptiesAnExistingFile) {
    WriteFileBytes(m_dir.File("out.txt"), std::string(1000, 'o'));
    // Without the emptying, 995 old bytes would still follow the five new ones.
    EXPECT_EQ(Written("new\n"), "new\r\n");
}

TEST_F(TextStreamTest, SymlinkAtTheWrittenNameIsNotFollowed) {
    WriteFileBytes(m_dir.File("target"), "precious");
    ASSERT_EQ(symlink(m_dir.File("target").c_str(), m_dir.File("out.txt").c_str()), 0);
    ASSERT_EQ(symlink(m_dir.File("nowhere").c_str(), m_dir.File("dangling").c_str()), 0);
    TextStream out;
    EXPECT_FALSE(out.Open(m_dir.File("out.txt"), "wt"));
    // Here the link leads to a name that does not exist. Following it would create that file,
    // which the last check rules out.
    EXPECT_FALSE(out.Open(m_dir.File("dangling"), "wt"));
    EXPECT_EQ(ReadFileBytes(m_dir.File("target")), "precious");
    EXPECT_FALSE(FileExists(m_dir.File("nowhere")));
}

TEST_F(TextStreamTest, WriteErrorIsReportedAtCloseAndOnLaterWrites) {
    TextStream out;
    ASSERT_TRUE(out.Open(m_dir.File("out.txt"), "wt"));
    Fail(sys::Op::Write, ENOSPC);
    // The bytes only go into the buffer, so this write succeeds although the disk takes nothing.
    // Close is the first to meet the error, and a caller has to check its result.
    EXPECT_TRUE(Put(out, "buffered\n"));
    EXPECT_FALSE(out.Close());
    EXPECT_TRUE(out.Failed());

    // Opening again clears the old error, while the fault itself stays in force for the writes
    // below.
    ASSERT_TRUE(out.Open(m_dir.File("out.txt"), "wt"));
    EXPECT_FALSE(out.Failed());
    const std::string big(TextStream::kWriteBufferBytes + 1000, 'b');
    // More than the buffer holds, so part of it has to go to the file at once and the error shows
    // in the write itself.
    EXPECT_FALSE(out.Write(big.data(), big.size()));
    EXPECT_TRUE(out.Failed());
    EXPECT_FALSE(Put(out, "more"));
    EXPECT_FALSE(out.Close());
}

TEST_F(TextStreamTest, FlushHandsTheBufferedBytesToTheFile) {
    TextStream out;
    ASSERT_TRUE(out.Open(m_dir.File("out.txt"), "wt"));
    EXPECT_TRUE(Put(out, "line\n"));
    EXPECT_EQ(ReadFileBytes(m_dir.File("out.txt")), "");
    EXPECT_TRUE(out.Flush());
    EXPECT_EQ(ReadFileBytes(m_dir.File("out.txt")), "line\r\n");
    // The offset counts bytes as they lie in the file, so the CR is included: "line\r\n" is 6.
    EXPECT_EQ(out.WriteOffset(), 6);
    Fail(sys::Op::Write, ENOSPC);
    // The fault is already set, yet the write succeeds because it reaches only the buffer. Flush
    // reports the failure.
    EXPECT_TRUE(Put(out, "more\n"));
    EXPECT_FALSE(out.Flush());
    EXPECT_EQ(out.Error(), ENOSPC);

    WriteFileBytes(m_dir.File("log.txt"), "line\r\n");
    TextStream in;
    ASSERT_TRUE(in.Open(m_dir.File("log.txt"), "rt"));
    EXPECT_FALSE(in.Flush()) << "a reader has nothing to hand on";
    // The false from Flush is a refusal and leaves no error on the reader.
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(ReadFileBytes(m_dir.File("log.txt")), "line\r\n");
}

TEST_F(TextStreamTest, CloseErrorIsReported) {
    TextStream out;
    ASSERT_TRUE(out.Open(m_dir.File("out.txt"), "wt"));
    EXPECT_TRUE(Put(out, "x\n"));
    Fail(sys::Op::Close, EIO);
    EXPECT_FALSE(out.Close());
    // The stream counts as closed even when the system call fails, so it can be opened again and
    // the descriptor is not closed twice.
    EXPECT_FALSE(out.IsOpen());
}

TEST_F(TextStreamTest, LengthIsTheSizeOnDisk) {
    WriteFileBytes(m_dir.File("log.txt"), std::string(12345, 'l'));
    TextStream in;
    // -1 marks a stream that is not open, since 0 is the length of an empty file.
    EXPECT_EQ(in.Length(), -1);
    ASSERT_TRUE(in.Open(m_dir.File("log.txt"), "rt"));
    EXPECT_EQ(in.Length(), 12345);
}

TEST_F(TextStreamTest, ReaderCannotWriteAndWriterCannotRead) {
    WriteFileBytes(m_dir.File("log.txt"), "line\r\n");
    TextStream in;
    ASSERT_TRUE(in.Open(m_dir.File("log.txt"), "rt"));
    EXPECT_FALSE(Put(in, "x"));
    // An open stream refuses a second Open; it has to be closed first.
    EXPECT_FALSE(in.Open(m_dir.File("log.txt"), "rt"));
    TextStream out;
    ASSERT_TRUE(out.Open(m_dir.File("out.txt"), "wt"));
    char buffer[16];
    EXPECT_FALSE(out.GetLine(buffer, sizeof buffer));
    // The refused read left no error on the writer, so Close still succeeds.
    EXPECT_TRUE(out.Close());
    EXPECT_EQ(ReadFileBytes(m_dir.File("log.txt")), "line\r\n");
}

} // namespace
