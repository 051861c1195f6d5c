#pragma once

#include <cstddef>
#include <cstdint>

// The size and alignment of a large page: a window that begins and ends on one has the large
// folios of a file read back from disk mapped whole.
constexpr int64_t kMappingAlignment = 2 << 20;

// A read-only view of part of an open file, searched where its pages lie rather than read into a
// buffer. Another program may cut the file short meanwhile, or a page may fail to come from the
// disk: a read of such a page faults, which ends the process unless it happens inside
// GuardedRead, where it ends the read instead.
class MappedWindow {
public:
    MappedWindow() = default;
    MappedWindow(const MappedWindow&) = delete;
    MappedWindow& operator=(const MappedWindow&) = delete;
    ~MappedWindow() { Unmap(); }

    // Maps bytes [offset, offset + size) of `fd`; false when they cannot be, and the caller reads
    // them instead.
    bool Map(int fd, int64_t offset, size_t size);
    void Unmap();

    const char* begin() const { return m_begin; }
    const char* end() const { return m_begin + m_size; }
    // The whole pages that hold it, which a vector read of its first or last bytes may touch.
    const char* pagesBegin() const { return m_base; }
    const char* pagesEnd() const { return m_base + m_length; }

private:
    char* m_base = nullptr; // the mapping, from the page that holds `offset`
    size_t m_length = 0;
    const char* m_begin = nullptr;
    size_t m_size = 0;
};

// Runs read(context), which reads bytes of the window; false when one of them faulted, which ends
// it where it stands. So `read` and all it calls must hold nothing that a jump out of them would
// leave behind: no allocation, no lock, no object with a destructor still to run. The scan's
// reads are in modemlog/window_reads.cpp, whose callees a test lists.
bool GuardedRead(const MappedWindow& window, void (*read)(void* context), void* context);
