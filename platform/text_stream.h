#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A file stream with the C runtime's text-mode semantics on a Windows system:
// "rt" reads each CR LF as one LF, "wt" writes each LF as CR LF. Paths are Shift_JIS.
// Only regular files open for reading, so a FIFO or a device can never block or stream forever;
// "wt" creates or empties the file and never follows a symbolic link at its name.
class TextStream {
public:
    TextStream() = default;
    TextStream(const TextStream&) = delete;
    TextStream& operator=(const TextStream&) = delete;
    ~TextStream();

    bool Open(const std::string& path, const char* mode);
    bool IsOpen() const { return m_fd >= 0; }

    // fgets: at most size - 1 bytes, ending after the first LF; NUL-terminated. False when no byte
    // could be read (end of file or read error alike).
    bool GetLine(char* buffer, int size);

    // fputs: writes the bytes up to the first NUL. False once a write has failed.
    bool PutString(const char* text);
    bool Write(const char* data, size_t length);

    // Flushes and closes; false when buffered bytes could not be written or the close failed.
    bool Close();

    // The open file's length in bytes.
    int64_t Length() const;

    // A read or write error has happened since opening (end of file is not an error).
    bool Failed() const { return m_failed; }

private:
    bool Fill();
    bool Flush();

    int m_fd = -1;
    bool m_writing = false;
    bool m_failed = false;
    bool m_eof = false;
    static constexpr size_t kBufferSize = 64 * 1024;
    char* m_buffer = nullptr;
    size_t m_begin = 0;
    size_t m_end = 0;
};
