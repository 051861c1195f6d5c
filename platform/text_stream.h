#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/crlf_fold.h"

// A file stream with the C runtime's text-mode semantics on a Windows system:
// "rt" reads each CR LF as one LF, "wt" writes each LF as CR LF. Paths are Shift_JIS.
// Only regular files open for reading, so a FIFO or a device can never block or stream forever,
// and reads end where the file ended when it was opened, so one that grows faster than it is read
// cannot keep a reader going either;
// "wt" creates or empties the file and never follows a symbolic link at its name.
class TextStream {
public:
    // What a reader takes from the file at a time, and what a writer hands it at a time: more,
    // since the page cache keeps a larger write in larger folios, whose bookkeeping the kernel
    // does once each (1 MiB took a third off a compaction's system time).
    static constexpr size_t kReadBufferBytes = 64 * 1024;
    static constexpr size_t kWriteBufferBytes = 1024 * 1024;

    TextStream() = default;
    TextStream(const TextStream&) = delete;
    TextStream& operator=(const TextStream&) = delete;
    ~TextStream();

    // Mode "rt" (or "r") reads, "wt" (or "w") writes; false for any other mode or an open
    // stream.
    bool Open(const std::string& path, const char* mode);
    // A text-mode writer ("wt") on a descriptor open for writing, which the stream then owns.
    bool AttachForWriting(int fd);
    bool IsOpen() const { return m_fd >= 0; }
    int Descriptor() const { return m_fd; }

    // fgets: at most size - 1 bytes, ending after the first LF; NUL-terminated. How many bytes it
    // stored (a NUL inside the line counted); 0 when none could be read (end of file or read
    // error alike). It reads ahead of what it gives: raw reads after it go where ReadBetween puts
    // them.
    size_t GetLine(char* buffer, int size);

    // The file's next bytes as they are, CR LF untranslated, for readers that find line ends
    // themselves; 0 at the end of the file or after a read error.
    size_t ReadRaw(char* buffer, size_t size);

    // Where in the file, counted in bytes as they lie on disk, the next raw read begins.
    int64_t ReadOffset() const;

    // Where on disk reads end: where the file ended when opened, or where ReadBetween put the end;
    // -1 for a writer.
    int64_t ReadEnd() const { return m_writing ? -1 : m_readLimit; }

    // Reads go on from `from` on disk up to `to`, as if the file ended there, also after the end
    // was reached, for bytes appended since; false for a range that ends before it begins, and
    // when the file cannot be positioned at `from`, which fails the stream.
    bool ReadBetween(int64_t from, int64_t to);

    // Bytes at `offset` on disk as they are, without moving the stream: `size` of them, fewer only
    // where the file ends first, 0 on error.
    size_t ReadAt(int64_t offset, char* buffer, size_t size);

    // False once a write has failed.
    bool Write(const char* data, size_t length);
    // Write for one line, whose only LF is its last byte: no LF needs looking for.
    bool WriteLine(const char* data, size_t length);

    // Writes the bytes as they are, LF untranslated.
    bool WriteRaw(const char* data, size_t length);

    // How many bytes, as they lie on disk, a writer has written.
    int64_t WriteOffset() const;

    // Cuts what a writer wrote back to `length` bytes on disk, where writing then goes on.
    bool Truncate(int64_t length);

    // Hands the buffered bytes to the file, so that a reader of its descriptor or its name sees
    // them; false once a write has failed.
    bool Flush();

    // Flushes and makes what was written durable; false when either fails.
    bool Sync();

    // Flushes and closes; false when buffered bytes could not be written or the close failed.
    bool Close();

    // The open file's length in bytes on disk, or -1 when it cannot be had.
    int64_t Length() const;

    // A read or write error has happened since opening (end of file is not an error).
    bool Failed() const { return m_failed; }
    // The system's reason (an errno) for the failed open or the first read or write error, 0
    // where there was none or the system gave none.
    int Error() const { return m_error; }

private:
    bool OpenForReading(const std::string& native);
    bool OpenForWriting(const std::string& native);
    bool Fill();
    size_t Readable(size_t wanted) const;
    // A read or write failed: the stream fails, keeping the first error's errno.
    void Fail();
    void UseBuffer(size_t capacity);

    int m_fd = -1;
    bool m_writing = false;
    bool m_failed = false;
    int m_error = 0;
    bool m_eof = false;

    std::unique_ptr<char[]> m_buffer; // a reader's text, a writer's bytes for the file
    size_t m_capacity = 0;
    size_t m_begin = 0;
    size_t m_end = 0;
    CrLfFold m_fold;
    int64_t m_flushed = 0;    // bytes of a writer already handed to the file
    int64_t m_synced = -1;    // m_flushed at the last sync
    int64_t m_position = 0;   // bytes of a reader taken from the file
    int64_t m_readLimit = -1; // where reads end, or -1 for the end of the file
};
