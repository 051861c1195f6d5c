/*
 * Gives the fuzz harnesses a scratch directory made on first use, whole-file reads and writes, and
 * a reader that consumes the input from the front. The order of reader calls therefore decides
 * which bytes each value gets. Exhausted input yields zeros and empty texts, so inputs of any
 * length work.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

std::string g_directory;

void RemoveDirectory() {
    std::error_code ec;
    std::filesystem::remove_all(g_directory, ec);
}

} // namespace

const std::string& ScratchDirectory() {
    if (g_directory.empty()) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/dialtally-fuzz-XXXXXX";
        // mkdtemp replaces the Xs in place, so pattern then holds the real name.
        if (!mkdtemp(pattern.data()))
            Fail("no scratch directory");
        g_directory = pattern;
        // Registered after g_directory was constructed, so it runs before that string is
        // destroyed.
        std::atexit(RemoveDirectory);
    }
    return g_directory;
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    // fclose is checked too, since buffered bytes may fail only when flushed.
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
        std::fclose(file) != 0)
        Fail("cannot write a scratch file");
}

bool ReadWholeFile(const std::string& path, std::string* bytes) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    bytes->clear();
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes->append(buffer, n);
    std::fclose(file);
    return true;
}

int32_t InputReader::Int32() {
    uint32_t value = 0;
    // Big-endian: 00 00 01 02 gives 258; a lone 01 is padded to 0x01000000.
    for (int i = 0; i < 4; ++i)
        value = value << 8 | Byte();
    return static_cast<int32_t>(value);
}

uint8_t InputReader::Byte() {
    if (m_rest.empty())
        return 0;
    const auto c = static_cast<uint8_t>(m_rest.front());
    m_rest.remove_prefix(1);
    return c;
}

std::string InputReader::Text() {
    const size_t end = m_rest.find('\0');
    std::string text(m_rest.substr(0, end));
    // Skips the NUL as well: "ab\0c" gives "ab", then "c".
    m_rest.remove_prefix(end == std::string_view::npos ? m_rest.size() : end + 1);
    return text;
}

std::string InputReader::Rest() {
    std::string text(m_rest);
    m_rest = {};
    return text;
}

void Fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}
