// A fuzzed INI file with a fuzzed key written into it: a write that is accepted reads back as
// written, leaves every other key as it was and needs no second write; a refused one leaves the
// file untouched.

#include <string>

#include "fuzz_support.h"
#include "platform/private_profile.h"

namespace {

const char kMissing[] = "\x01missing";

std::string Normalised(std::string name) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!name.empty() && blank(name.front()))
        name.erase(0, 1);
    while (!name.empty() && blank(name.back()))
        name.pop_back();
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

// What a reader's 4096-byte buffer holds of a text.
std::string Cut(const std::string& text) {
    return text.substr(0, text.find('\0')).substr(0, 4095);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputReader input(data, size);
    const std::string section = input.Text();
    const std::string key = input.Text();
    const std::string value = input.Text();
    const std::string otherKey = input.Text();
    const std::string file = ScratchDirectory() + "/DIALTLY.INI";
    WriteWholeFile(file, input.Rest());

    const std::string otherBefore = GetPrivateProfileStringA(section, otherKey, kMissing, file);
    GetPrivateProfileIntA(section, key, 7, file);
    std::string before, after, again;
    ReadWholeFile(file, &before);

    const bool written = WritePrivateProfileStringA(section, key, value, file);
    ReadWholeFile(file, &after);
    if (!written) {
        if (after != before)
            Fail("a refused write changed the file");
        return 0;
    }
    if (GetPrivateProfileStringA(section, key, kMissing, file) != Cut(value))
        Fail("the written value does not read back");
    if (Normalised(otherKey) != Normalised(key) &&
        GetPrivateProfileStringA(section, otherKey, kMissing, file) != otherBefore)
        Fail("another key changed");
    if (!WritePrivateProfileStringA(section, key, value, file) || !ReadWholeFile(file, &again) ||
        again != after)
        Fail("writing the same value again changed the file");
    return 0;
}
