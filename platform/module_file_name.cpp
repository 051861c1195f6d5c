#include "platform/module_file_name.h"

#include <unistd.h>

#include <vector>

#include "platform/encoding.h"

std::string GetModuleFileNameA() {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return std::string();
        if (static_cast<size_t>(n) < buffer.size()) {
            std::string sjis;
            if (!Utf8ToSjisExact(std::string_view(buffer.data(), static_cast<size_t>(n)), &sjis))
                return std::string();
            return sjis;
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string AppNameFromModulePath(const std::string& modulePath) {
    // The file name is found first and only then cut at its own last dot: Linux executables have
    // no extension, and a dot in a directory (~/.local/bin) must not cut the name away.
    size_t nameBegin = 0;
    size_t dot = std::string::npos;
    for (size_t i = 0; i < modulePath.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(modulePath[i]);
        if (IsSjisLeadByte(c)) {
            ++i;
        } else if (c == '\\' || c == '/' || c == ':') {
            nameBegin = i + 1;
            dot = std::string::npos;
        } else if (c == '.') {
            dot = i;
        }
    }
    if (dot == std::string::npos)
        return modulePath.substr(nameBegin);
    return modulePath.substr(nameBegin, dot - nameBegin);
}
