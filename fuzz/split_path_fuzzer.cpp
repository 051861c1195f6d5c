// Fuzzed Shift_JIS paths: the four parts put together give the path again, each part is what its
// name says, and the compaction's derived paths are built from them.

#include <string>

#include "fuzz_support.h"
#include "modemlog/compaction.h"
#include "platform/encoding.h"
#include "platform/path_split.h"

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// True when `byte` appears in `text` on a character boundary (text starts on one), past `from`.
bool HasOnBoundary(const std::string& text, char byte, size_t from) {
    for (size_t i = 0; i < text.size(); i += SjisCharLength(text, i)) {
        if (SjisCharLength(text, i) == 1 && i >= from &&
            (byte == '/' ? IsSeparator(text[i]) : text[i] == byte))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path(reinterpret_cast<const char*>(data), size);
    const PathParts parts = SplitPath(path);
    if (parts.drive + parts.dir + parts.fname + parts.ext != path)
        Fail("the parts do not make up the path");
    if (!parts.drive.empty() && (parts.drive.size() != 2 || parts.drive[1] != ':'))
        Fail("a drive that is not a letter and a colon");
    if (!parts.dir.empty() && !IsSeparator(parts.dir.back()))
        Fail("a directory that does not end in a separator");
    if (HasOnBoundary(parts.fname + parts.ext, '/', 0))
        Fail("a separator after the directory");
    if (!parts.ext.empty() && (parts.ext[0] != '.' || HasOnBoundary(parts.ext, '.', 1)))
        Fail("an extension that is not the last dot on");
    if (parts.ext.empty() && HasOnBoundary(parts.fname, '.', 0))
        Fail("a dot in a name without extension");

    const CompactionPaths derived = MakeCompactionPaths(path);
    const std::string directory = parts.drive + parts.dir;
    if (derived.temporary != directory + "$DIALTLY.TMP" ||
        derived.backup != directory + parts.fname + ".BAK")
        Fail("derived paths not built from the parts");
    return 0;
}
