#include "platform/module_file_name.h"

#include <unistd.h>

#include <vector>

#include "platform/encoding.h"
#include "platform/syscalls.h"

std::string GetModuleFileNameA() {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = sys::Readlink("/proc/self/exe", buffer.data(), buffer.size());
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
    const size_t separator = SjisFindLastOf(modulePath, "\\/:");
    const size_t nameBegin = separator == std::string::npos ? 0 : separator + 1;
    const size_t dot = SjisFindLastOf(modulePath, ".", nameBegin);
    if (dot == std::string::npos)
        return modulePath.substr(nameBegin);
    return modulePath.substr(nameBegin, dot - nameBegin);
}
