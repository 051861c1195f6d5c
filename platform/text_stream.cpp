/*
 * Moves text between a descriptor and one heap buffer, folding CR LF on the way in and expanding
 * LF on the way out. An open stream is either a reader or a writer, and m_writing decides what the
 * shared indexes mean: GetLine consumes m_begin to m_end and has Fill load more, while Write
 * appends at m_end until Flush empties the buffer. ReadRaw, ReadAt and WriteRaw pass the buffer
 * by. A failed writer refuses further output until it is closed and opened again.
 */
#include "platform/text_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/native_path.h"
#include "platform/read_all.h"
#include "platform/syscalls.h"
#include "platform/write_all.h"

// The result of Close is lost here, so a writer that must know whether its last bytes went out
// calls Close itself first.
TextStream::~TextStream() {
    Close();
}

bool TextStream::Open(const std::string& path, const char* mode) {
    if (IsOpen() || !mode)
        return false;
    const bool reading = std::strcmp(mode, "rt") == 0 || std::strcmp(mode, "r") == 0;
    const bool writing = std::strcmp(mode, "wt") == 0 || std::strcmp(mode, "w") == 0;
    std::string native;
    if ((!reading && !writing) || !NativePath(path, &native))
        return false;
    // This reset comes before the open because OpenForReading may set m_failed and does set
    // m_readLimit.
    m_writing = writing;
    m_failed = false;
    m_eof = false;
    m_begin = m_end = 0;
    m_fold = CrLfFold();
    m_flushed = 0;
    m_synced = -1;
    m_position = 0;
    m_readLimit = -1;
    const bool opened = reading ? OpenForReading(native) : OpenForWriting(native);
    // A reader gets 65537 bytes: byte 0 stays free for a held CR, and a read can still ask for a
    // full 65536.
    if (opened)
        UseBuffer(reading ? kReadBufferBytes + 1 : kWriteBufferBytes);
    return opened;
}

void TextStream::UseBuffer(size_t capacity) {
    if (m_capacity == capacity)
        return;
    m_buffer = std::make_unique<char[]>(capacity);
    m_capacity = capacity;
}

namespace {

// Keeps the descriptor only when it is a regular file, and makes it blocking again: the open was
// non-blocking so that a FIFO or device at the name could not hang it.
int KeepRegularFile(int fd, off_t* size = nullptr) {
    struct stat st;
    if (fd < 0)
        return -1;
    if (sys::Fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // Closing may change errno, so it is read first and put back after.
        const int error = errno;
        sys::Close(fd);
        errno = S_ISDIR(st.st_mode) ? EISDIR : error;
        return -1;
    }
    const int flags = sys::Fcntl(fd, F_GETFL);
    if (flags < 0 || sys::Fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        sys::Close(fd);
        return -1;
    }
    if (size)
        *size = st.st_size;
    return fd;
}

} // namespace

bool TextStream::OpenForReading(const std::string& native) {
    off_t size = 0;
    m_fd = KeepRegularFile(sys::Open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC), &size);
    m_error = m_fd < 0 ? errno : 0;
    m_readLimit = size;
    // A file whose size reads 0 may still be one whose reads fail (/proc/self/mem): that is a
    // read error, not an empty log.
    char probe;
    // The open still succeeds in this case: Failed() tells of the error, and GetLine and ReadRaw
    // then give 0. Pread leaves the file position at the start.
    if (m_fd >= 0 && size == 0 && sys::Pread(m_fd, &probe, 1, 0) < 0) {
        m_failed = true;
        m_error = errno;
    }
    return m_fd >= 0;
}

// On false the descriptor is not taken and stays the caller's to close. Offsets count from 0, so
// WriteOffset matches the place on disk only where the descriptor stands at the start of the file.
bool TextStream::AttachForWriting(int fd) {
    if (IsOpen() || fd < 0)
        return false;
    m_writing = true;
    m_failed = m_eof = false;
    m_begin = m_end = 0;
    m_flushed = m_position = 0;
    m_synced = -1;
    m_readLimit = -1;
    m_fd = fd;
    UseBuffer(kWriteBufferBytes);
    return true;
}

bool TextStream::OpenForWriting(const std::string& native) {
    const int flags = O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    // Knowing whether this open made the file lets a failed open take it away again, so that a
    // stream that could not be had leaves no empty file behind.
    int fd = sys::Open(native.c_str(), flags | O_CREAT | O_EXCL, 0666);
    const bool created = fd >= 0;
    // A symbolic link at the name also gives EEXIST under O_EXCL; O_NOFOLLOW then makes this
    // second open refuse it.
    if (!created && errno == EEXIST)
        fd = sys::Open(native.c_str(), flags | O_TRUNC);
    m_fd = KeepRegularFile(fd);
    // The reason is taken before Unlink, which may change errno.
    m_error = m_fd < 0 ? errno : 0;
    if (m_fd < 0 && created)
        sys::Unlink(native.c_str());
    return m_fd >= 0;
}

bool TextStream::Fill() {
    // The buffer holds the text of the file's next bytes, after a byte left free for a CR that the
    // last read ended with and that is a byte of its own.
    m_begin = m_end = 0;
    // A read can yield no text, as when its only byte is a CR held back until the next byte is
    // known, so the loop reads on rather than report an end.
    while (!m_eof && !m_failed) {
        const ssize_t n = sys::Read(m_fd, m_buffer.get() + 1, Readable(m_capacity - 1));
        if (n < 0) {
            Fail();
        } else if (n == 0) {
            m_eof = true;
        } else {
            // Counts bytes as read, before folding, because Readable measures them against a limit
            // on disk.
            m_position += n;
            const std::string_view text = m_fold.Part(m_buffer.get() + 1, static_cast<size_t>(n));
            m_begin = static_cast<size_t>(text.data() - m_buffer.get());
            m_end = m_begin + text.size();
            if (m_begin < m_end)
                return true;
        }
    }
    // A CR that the end or a read error followed.
    const std::string_view rest = m_fold.End();
    rest.copy(m_buffer.get(), rest.size());
    m_begin = 0;
    m_end = rest.size();
    return m_end > 0;
}

size_t TextStream::GetLine(char* buffer, int size) {
    if (!IsOpen() || m_writing || size <= 0)
        return 0;
    const size_t limit = static_cast<size_t>(size) - 1;
    size_t n = 0;
    // A line may span several fills. With size 4 and "ab\ncd" buffered, limit is 3, the LF lies at
    // 2, so 3 bytes are taken and "cd" stays for the next call. A size of 1 stores just the NUL
    // and reads nothing.
    while (n < limit && (m_begin < m_end || Fill())) {
        const char* const text = m_buffer.get() + m_begin;
        const size_t room = std::min(limit - n, m_end - m_begin);
        const char* const lf = static_cast<const char*>(std::memchr(text, '\n', room));
        const size_t take = lf ? static_cast<size_t>(lf - text) + 1 : room;
        std::memcpy(buffer + n, text, take);
        n += take;
        m_begin += take;
        if (lf)
            break;
    }
    buffer[n] = '\0';
    return n;
}

size_t TextStream::ReadRaw(char* buffer, size_t size) {
    if (!IsOpen() || m_writing || size == 0)
        return 0;
    if (m_eof || m_failed)
        return 0;
    const ssize_t n = sys::Read(m_fd, buffer, Readable(size));
    if (n > 0)
        m_position += n;
    if (n < 0)
        Fail();
    // An error ends reading as the end of the file does; Failed() tells the two apart.
    if (n <= 0) {
        m_eof = true;
        return 0;
    }
    return static_cast<size_t>(n);
}

int64_t TextStream::ReadOffset() const {
    if (!IsOpen() || m_writing)
        return -1;
    return m_position;
}

bool TextStream::ReadBetween(int64_t from, int64_t to) {
    if (!IsOpen() || m_writing || from < 0 || to < from)
        return false;
    if (sys::Lseek(m_fd, from, SEEK_SET) != from) {
        m_failed = true; // reads from wherever the file now stands would not be the ones asked
        return false;
    }
    // Buffered text and a held CR belong to the old place and must not run into what is read from
    // the new one. m_failed is kept, so a stream that failed earlier still reads nothing.
    m_begin = m_end = 0;
    m_fold = CrLfFold();
    m_position = from;
    m_readLimit = to;
    m_eof = false;
    return true;
}

// Call it straight after the failing call, before anything else can change errno.
void TextStream::Fail() {
    m_failed = true;
    if (m_error == 0)
        m_error = errno;
}

size_t TextStream::Readable(size_t wanted) const {
    if (m_readLimit < 0)
        return wanted;
    // With a limit of 100 and a position of 90, a wish for 65536 becomes 10. At 100 it becomes 0,
    // and a read of 0 bytes returns 0, which the callers take as the end of the file.
    const int64_t left = m_readLimit > m_position ? m_readLimit - m_position : 0;
    return static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(wanted)));
}

// Neither m_position nor m_readLimit plays a part, so this can reach bytes appended after the
// open.
size_t TextStream::ReadAt(int64_t offset, char* buffer, size_t size) {
    if (!IsOpen() || m_writing || offset < 0)
        return 0;
    const ssize_t n = ReadAllAt(m_fd, buffer, size, offset);
    if (n < 0)
        Fail();
    return n > 0 ? static_cast<size_t>(n) : 0;
}

bool TextStream::Flush() {
    if (!IsOpen() || !m_writing || m_failed)
        return false;
    size_t done = 0;
    const bool written = WriteAll(m_fd, m_buffer.get(), m_end, &done);
    m_flushed += static_cast<int64_t>(done);
    // The buffer is not emptied on failure, but m_failed bars another Flush, so the part that did
    // go out is not written twice.
    if (!written) {
        Fail();
        return false;
    }
    m_end = 0;
    return true;
}

bool TextStream::Write(const char* data, size_t length) {
    if (!IsOpen() || !m_writing || m_failed)
        return false;
    // A run up to the next LF at a time, as much of it as the buffer takes while leaving room
    // for the CR LF that the LF becomes.
    for (const char* const end = data + length; data < end;) {
        if (m_capacity - m_end < 2 && !Flush())
            return false;
        // At least 2 bytes are free here, so room is at least 1 and each pass moves on. An LF
        // found within room leaves space for its CR: with 2 bytes free, "\n" fills both, while "a"
        // takes one and the next pass flushes.
        const size_t room = std::min(static_cast<size_t>(end - data), m_capacity - m_end - 1);
        const char* const lf = static_cast<const char*>(std::memchr(data, '\n', room));
        const size_t run = lf ? static_cast<size_t>(lf - data) : room;
        std::memcpy(m_buffer.get() + m_end, data, run);
        m_end += run;
        data += run;
        if (lf) {
            m_buffer[m_end++] = '\r';
            m_buffer[m_end++] = '\n';
            ++data;
        }
    }
    return true;
}

bool TextStream::WriteLine(const char* data, size_t length) {
    // The line grows by one byte, so "ab\n" needs 4. Write takes whatever does not fit, and
    // refuses a stream in the wrong state.
    if (!IsOpen() || !m_writing || m_failed || length == 0 || data[length - 1] != '\n' ||
        length + 1 > m_capacity - m_end)
        return Write(data, length);
    std::memcpy(m_buffer.get() + m_end, data, length - 1);
    m_end += length - 1;
    m_buffer[m_end++] = '\r';
    m_buffer[m_end++] = '\n';
    return true;
}

bool TextStream::WriteRaw(const char* data, size_t length) {
    // Buffered bytes must go out first, or these would land ahead of text written earlier.
    if (!IsOpen() || !m_writing || !Flush())
        return false;
    size_t done = 0;
    const bool written = WriteAll(m_fd, data, length, &done);
    m_flushed += static_cast<int64_t>(done);
    if (!written)
        Fail();
    return written;
}

int64_t TextStream::WriteOffset() const {
    // Added CRs count: after writing "a\nb" to a new file this is 4.
    return m_writing ? m_flushed + static_cast<int64_t>(m_end) : -1;
}

bool TextStream::Truncate(int64_t length) {
    // Flushing first lets the cut reach buffered bytes too. Ftruncate does not move the file
    // position, so without the seek the next write would leave a gap of zeros.
    if (!IsOpen() || !m_writing || !Flush() || length < 0 || sys::Ftruncate(m_fd, length) != 0 ||
        sys::Lseek(m_fd, length, SEEK_SET) != length) {
        m_failed = true;
        return false;
    }
    m_flushed = length;
    // The count alone no longer shows what is durable: synced at 100, cut to 60 and written up to
    // 100 again, the file would look synced to Sync.
    m_synced = -1;
    return true;
}

bool TextStream::Sync() {
    if (!IsOpen() || !m_writing || !Flush())
        return false;
    // m_flushed is compared after Flush, so it includes what was buffered. It is never -1, so the
    // first Sync does reach Fsync.
    if (m_synced == m_flushed)
        return true; // nothing written since the last sync
    if (sys::Fsync(m_fd) != 0) {
        m_failed = true;
        return false;
    }
    m_synced = m_flushed;
    return true;
}

bool TextStream::Close() {
    if (!IsOpen())
        return false;
    bool ok = !m_writing || Flush();
    // The descriptor is closed even when the flush failed, and m_fd is dropped even when the close
    // fails, since the number may soon belong to another file.
    ok = sys::Close(m_fd) == 0 && ok;
    m_fd = -1;
    m_begin = m_end = 0;
    return ok && !(m_writing && m_failed);
}

// Asks the system each time, so it shows growth since the open, but not a writer's bytes still in
// the buffer.
int64_t TextStream::Length() const {
    struct stat st;
    if (!IsOpen() || sys::Fstat(m_fd, &st) != 0)
        return -1;
    return static_cast<int64_t>(st.st_size);
}
