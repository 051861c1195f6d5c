#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A directory of this process's own for the files a harness writes, removed when it exits.
const std::string& ScratchDirectory();

void WriteWholeFile(const std::string& path, std::string_view bytes);
// The file's bytes; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string* bytes);

// Takes a fuzzer's input apart: fixed-size numbers from the front, then texts separated by NUL.
class InputReader {
public:
    InputReader(const uint8_t* data, size_t size)
        : m_rest(reinterpret_cast<const char*>(data), size) {}

    int32_t Int32();
    uint8_t Byte();
    // Up to the next NUL (dropped), or all that is left.
    std::string Text();
    std::string Rest();

private:
    std::string_view m_rest;
};

// Ends the process with a message where libFuzzer records it as a crash.
[[noreturn]] void Fail(const char* what);
