#include "platform/private_profile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/atoi.h"
#include "platform/directory_lock.h"
#include "platform/encoding.h"
#include "platform/file_replacement.h"
#include "platform/native_directory.h"
#include "platform/native_path.h"
#include "platform/syscalls.h"
#include "platform/windows_directory.h"

namespace {

constexpr size_t kMaxTextBytes = 4095;
constexpr std::string_view kBom = "\xEF\xBB\xBF";
// Saves of other programs that each land between our reading and our swap; more in a row than
// this means something saves the file without end.
constexpr int kSaveAttempts = 100;
// Long enough for any save of ours to end; a lock held longer is another program's doing.
constexpr std::chrono::milliseconds kSaveLockPatience{5000};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimEnd(std::string_view text) {
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The platform strips only spaces from the end of a default text: a tab there stays.
std::string_view TrimSpacesAtEnd(std::string_view text) {
    while (text.ends_with(' '))
        text.remove_suffix(1);
    return text;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    return TrimEnd(text);
}

// A value also loses the control characters at its end, such as the ^Z that closes a file of an
// old DOS editor. No second byte of a double-byte character is one.
bool IsTrimmedAtValueEnd(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

std::string_view TrimValue(std::string_view text) {
    text = Trim(text);
    while (!text.empty() && IsTrimmedAtValueEnd(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

bool IsQuoted(std::string_view text) {
    return text.size() >= 2 && IsQuote(text.front()) && text.back() == text.front();
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only single-byte letters fold: a double-byte character matches itself alone, whatever its
// second byte.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size();) {
        const size_t n = IsSjisLeadByte(static_cast<unsigned char>(a[i])) ? 2 : 1;
        if (n == 1 ? AsciiLower(a[i]) != AsciiLower(b[i]) : a.compare(i, n, b, i, n) != 0)
            return false;
        i += n;
    }
    return true;
}

bool HasLineBreakOrNul(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// The text as a C string of the caller's 4096-byte buffer would hold it.
std::string Cut(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    return std::string(text.substr(0, kMaxTextBytes));
}

// A line of the file: its text is [begin, end), its line end [end, next).
struct Line {
    size_t begin;
    size_t end;
    size_t next;
};

size_t BodyStart(std::string_view text) {
    return text.starts_with(kBom) ? kBom.size() : 0;
}

// A line ends at CR LF, LF or a CR of its own, so that a file with CR line ends, or with CR CR LF
// ones (converted twice), reads as the platform reads it.
std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    for (size_t begin = BodyStart(text); begin < text.size();) {
        const size_t end = text.find_first_of("\r\n", begin);
        if (end == std::string_view::npos) {
            lines.push_back({begin, text.size(), text.size()});
            break;
        }
        const bool crlf = text.compare(end, 2, "\r\n") == 0;
        lines.push_back({begin, end, end + (crlf ? 2 : 1)});
        begin = lines.back().next;
    }
    return lines;
}

// New lines follow the file's own convention: the line end of its first LF, else CR when it has
// CRs; a file without any gets the platform's CR LF.
std::string_view LineEndOf(std::string_view text) {
    const size_t lf = text.find('\n');
    if (lf != std::string_view::npos)
        return lf > 0 && text[lf - 1] == '\r' ? "\r\n" : "\n";
    return text.find('\r') != std::string_view::npos ? "\r" : "\r\n";
}

bool EndsInLineEnd(std::string_view text) {
    return text.ends_with('\n') || text.ends_with('\r');
}

// Where a key stands, or would go, in the first section of its name.
struct Location {
    std::optional<size_t> lastLineOfSection; // the header or the section's last key line
    std::optional<size_t> keyLine;
    size_t valueBegin = 0; // just after the key line's "="
};

std::optional<std::string_view> SectionName(std::string_view line) {
    line = Trim(line);
    if (!line.starts_with('['))
        return std::nullopt;
    const size_t close = SjisFind(line, ']', 1);
    if (close == std::string_view::npos)
        return std::nullopt;
    return Trim(line.substr(1, close - 1));
}

Location Locate(std::string_view text, const std::vector<Line>& lines, std::string_view section,
                std::string_view key) {
    section = Trim(section);
    key = Trim(key);
    Location where;
    bool inSection = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = text.substr(lines[i].begin, lines[i].end - lines[i].begin);
        if (const auto name = SectionName(line)) {
            // Only the first section of the name counts; a later duplicate is ignored.
            if (inSection)
                break;
            if (EqualsIgnoringCase(*name, section)) {
                inSection = true;
                where.lastLineOfSection = i;
            }
            continue;
        }
        const std::string_view trimmed = Trim(line);
        const size_t equals = trimmed.find('=');
        if (!inSection || trimmed.starts_with(';') || equals == std::string_view::npos)
            continue;
        where.lastLineOfSection = i;
        if (!where.keyLine && EqualsIgnoringCase(Trim(trimmed.substr(0, equals)), key)) {
            where.keyLine = i;
            where.valueBegin = lines[i].begin + line.find('=') + 1;
        }
    }
    return where;
}

// Quotation marks of either kind around the value are taken off.
std::string DecodeValue(std::string_view stored) {
    stored = TrimValue(stored);
    if (IsQuoted(stored))
        stored = stored.substr(1, stored.size() - 2);
    return Cut(stored);
}

// Quotes keep what reading takes off the ends (blanks, control characters, quotes of the text's
// own) on the text.
std::string EncodeValue(std::string_view value) {
    const bool needsQuotes =
        !value.empty() &&
        (IsBlank(value.front()) || IsTrimmedAtValueEnd(value.back()) || IsQuoted(value));
    std::string encoded;
    encoded.reserve(value.size() + 2);
    if (needsQuotes)
        encoded.push_back('"');
    encoded.append(value);
    if (needsQuotes)
        encoded.push_back('"');
    return encoded;
}

// The text of the stored value, or nothing when the section or key is missing.
std::optional<std::string> Lookup(std::string_view text, const std::vector<Line>& lines,
                                  std::string_view section, std::string_view key) {
    const Location where = Locate(text, lines, section, key);
    if (!where.keyLine)
        return std::nullopt;
    return DecodeValue(text.substr(where.valueBegin, lines[*where.keyLine].end - where.valueBegin));
}

std::string WithValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view value) {
    const std::vector<Line> lines = SplitLines(text);
    const Location where = Locate(text, lines, section, key);
    const std::string_view eol = LineEndOf(text);
    const std::string encoded = EncodeValue(value);
    std::string result;
    // A value that reads as the one to store is left as it stands, quotes and blanks and all.
    if (where.keyLine && DecodeValue(text.substr(where.valueBegin, lines[*where.keyLine].end -
                                                                       where.valueBegin)) == value)
        return std::string(text);
    if (where.keyLine) {
        result.append(text.substr(0, where.valueBegin));
        result.append(encoded);
        result.append(text.substr(lines[*where.keyLine].end));
        return result;
    }
    const std::string keyLine = std::string(Trim(key)) + "=" + encoded + std::string(eol);
    if (where.lastLineOfSection) {
        const Line& anchor = lines[*where.lastLineOfSection];
        result.append(text.substr(0, anchor.next));
        if (anchor.next == anchor.end)
            result.append(eol);
        result.append(keyLine);
        result.append(text.substr(anchor.next));
        return result;
    }
    result.append(text);
    if (text.size() > BodyStart(text) && !EndsInLineEnd(text))
        result.append(eol);
    result.append("[").append(Trim(section)).append("]").append(eol);
    result.append(keyLine);
    return result;
}

// A section is stored only where its header reads back as its name: no "]" of its own, and no
// lead byte at its end that would take the closing "]" for its second byte.
bool IsStorableSection(std::string_view section) {
    section = Trim(section);
    std::string header = "[";
    header.append(section).push_back(']');
    return !section.empty() && !HasLineBreakOrNul(section) && SectionName(header) == section;
}

// A key that would read back as another key, a comment or a section header is not stored.
bool IsStorableKey(std::string_view key) {
    key = Trim(key);
    return !key.empty() && !HasLineBreakOrNul(key) && key.find('=') == std::string_view::npos &&
           !key.starts_with('[') && !key.starts_with(';');
}

bool IsBareName(const std::string& file) {
    return file.find('/') == std::string::npos;
}

// A bare name lies in the Windows directory as the file system names it, so that a directory
// that Shift_JIS cannot spell still holds the settings.
bool ResolveFile(const std::string& file, std::string* native) {
    if (!IsBareName(file))
        return NativePath(file, native);
    const std::string directory = NativeWindowsDirectory();
    std::string name;
    if (directory.empty() || !NativePath(file, &name))
        return false;
    *native = directory + "/" + name;
    return true;
}

bool ReadAll(int fd, std::string* text) {
    char buffer[8192];
    for (;;) {
        const ssize_t n = sys::Read(fd, buffer, sizeof buffer);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        text->append(buffer, static_cast<size_t>(n));
    }
}

// Opens and reads a regular file whole: 0, or the errno of what went wrong.
int LoadFile(const std::string& native, int flags, std::string* text, mode_t* mode) {
    const int fd = sys::Open(native.c_str(), flags | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno;
    struct stat st;
    int error = 0;
    if (sys::Fstat(fd, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        error = EINVAL;
    else if (!ReadAll(fd, text))
        error = errno;
    sys::Close(fd);
    if (error == 0 && mode)
        *mode = st.st_mode & 0777;
    return error;
}

// The file as an update found it: its text, what it was (to tell at the swap whether another
// program has saved meanwhile), and a descriptor on it for its mode and attributes.
struct Stored {
    std::string text;
    FileIdentity identity;
    int fd = -1;

    Stored() = default;
    Stored(const Stored&) = delete;
    Stored& operator=(const Stored&) = delete;
    ~Stored() {
        if (fd >= 0)
            sys::Close(fd);
    }
};

// Empty for a missing file; false when the file exists but cannot be both read and written, as a
// read-only settings file must stay as it is.
bool LoadForUpdate(const std::string& native, Stored* stored) {
    stored->fd = sys::Open(native.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (stored->fd < 0)
        return errno == ENOENT;
    struct stat st;
    if (sys::Fstat(stored->fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !ReadAll(stored->fd, &stored->text))
        return false;
    stored->identity = FileIdentity::Of(st);
    return true;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = sys::Write(fd, data.data(), data.size());
        if (n <= 0)
            return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// ".DIALTLY.INI" for ".../DIALTLY.INI": our own files beside it are named after it, hidden.
std::string HiddenName(const std::string& native) {
    std::string name = ".";
    name.append(native, native.rfind('/') + 1);
    return name;
}

constexpr std::string_view kTemporarySuffix = ".tmp";
// Something that is not ours at the temporary name (a pipe, a directory, a link that another
// program left there) is left alone, and the next of these names is taken.
constexpr int kTemporaryNames = 8;

// ".DIALTLY.INI.tmp", then ".DIALTLY.INI.tmp1" and on.
std::string TemporaryName(const std::string& native, int index) {
    std::string name =
        DirectoryOf(native) + "/" + HiddenName(native) + std::string(kTemporarySuffix);
    if (index > 0)
        name += std::to_string(index);
    return name;
}

bool Exists(const std::string& path) {
    struct stat st;
    return sys::Lstat(path.c_str(), &st) == 0;
}

// Readers see the old file or the new one whole, never a part of either; a file that another
// program saved since `stored` was read is not replaced.
SwapOutcome ReplaceFile(const std::string& native, const Stored& stored, std::string_view text,
                        bool lockHeld) {
    FileReplacement replacement;
    // Under the directory's lock no save of ours is under way, so a file of ours at the name was
    // left by a save that died; without the lock it may be another save's at work.
    bool created = false;
    for (int index = 0; index < kTemporaryNames && !created; ++index) {
        const std::string temporary = TemporaryName(native, index);
        created = replacement.Create(temporary, [lockHeld] { return lockHeld; });
        if (!created && !Exists(temporary))
            break; // the directory takes no new file, whatever its name
    }
    if (!created || !WriteAll(replacement.Descriptor(), text) ||
        (stored.fd >= 0 && !replacement.TakeAttributesOf(stored.fd)))
        return SwapOutcome::NotSwapped;
    return replacement.Replace(native, stored.identity, FileReplacement::Expect::Unchanged);
}

// A directory that we may not add a file to, such as a read-only folder of settings that the
// user may still edit.
bool DirectoryRefusesNewFiles(const std::string& native) {
    return sys::AccessEffective(DirectoryOf(native).c_str(), W_OK | X_OK) != 0 &&
           (errno == EACCES || errno == EPERM);
}

bool Overwrite(int fd, std::string_view text) {
    return sys::Lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, text) &&
           sys::Ftruncate(fd, static_cast<off_t>(text.size())) == 0 && sys::Fsync(fd) == 0;
}

// Where no new file can be put beside it, the file is rewritten where it stands, as the platform's
// own save does. That gives up what the replacement promises: a reader, or a crash, may meet the
// file half-written, and another program's save landing while we write is not seen. A write that
// fails puts the old text back where it can.
SwapOutcome WriteInPlace(const std::string& native, const Stored& stored, std::string_view text) {
    struct stat opened, named;
    if (sys::Fstat(stored.fd, &opened) != 0)
        return SwapOutcome::NotSwapped;
    if (!FileIdentity::Of(opened).UnchangedFrom(stored.identity) ||
        sys::Lstat(native.c_str(), &named) != 0 ||
        !FileIdentity::Of(named).SameFileAs(stored.identity))
        return SwapOutcome::FileChanged;
    if (Overwrite(stored.fd, text))
        return SwapOutcome::Swapped;
    return Overwrite(stored.fd, stored.text) ? SwapOutcome::NotSwapped
                                             : SwapOutcome::SwappedIncomplete;
}

// A settings file that is a symbolic link, into a folder of dotfiles say, is saved where it leads.
bool FollowLink(std::string* native) {
    struct stat st;
    if (sys::Lstat(native->c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return true;
    char* target = sys::Realpath(native->c_str());
    if (!target)
        return false; // a link that leads nowhere: there is no file of its to replace
    *native = target;
    std::free(target);
    return true;
}

bool IsDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// With the lock held no save of ours is under way, so a temporary file of ours that is still
// there, under any of its names, was left by a save that died.
void DeleteStaleTemporaries(const std::string& native) {
    const std::string directory = DirectoryOf(native);
    const std::string prefix = HiddenName(native) + std::string(kTemporarySuffix);
    std::vector<std::string> names;
    if (sys::ListDirectory(directory.c_str(), &names) != 0)
        return;
    for (const std::string& name : names) {
        const std::string path = directory + "/" + name;
        struct stat st;
        if (!name.starts_with(prefix) || !IsDigits(std::string_view(name).substr(prefix.size())) ||
            sys::Lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid())
            continue;
        sys::Unlink(path.c_str());
    }
}

} // namespace

struct PrivateProfileSnapshot::Contents {
    std::string text;
    std::vector<Line> lines;
};

PrivateProfileSnapshot::PrivateProfileSnapshot(const std::string& file) {
    auto contents = std::make_shared<Contents>();
    std::string native;
    if (!ResolveFile(file, &native) || LoadFile(native, O_RDONLY, &contents->text, nullptr) != 0)
        contents->text.clear();
    contents->lines = SplitLines(contents->text);
    m_contents = std::move(contents);
}

std::optional<std::string> PrivateProfileSnapshot::ValueOf(const std::string& section,
                                                           const std::string& key) const {
    return Lookup(m_contents->text, m_contents->lines, section, key);
}

std::string PrivateProfileSnapshot::GetString(const std::string& section, const std::string& key,
                                              const std::string& defaultText) const {
    const std::optional<std::string> stored = ValueOf(section, key);
    return stored ? *stored : std::string(TrimSpacesAtEnd(Cut(defaultText)));
}

int32_t PrivateProfileSnapshot::GetInt(const std::string& section, const std::string& key,
                                       int32_t defaultValue) const {
    const std::optional<std::string> stored = ValueOf(section, key);
    return stored && !stored->empty() ? ParseProfileInt(*stored) : defaultValue;
}

std::string GetPrivateProfileStringA(const std::string& section, const std::string& key,
                                     const std::string& defaultText, const std::string& file) {
    return PrivateProfileSnapshot(file).GetString(section, key, defaultText);
}

int32_t GetPrivateProfileIntA(const std::string& section, const std::string& key,
                              int32_t defaultValue, const std::string& file) {
    return PrivateProfileSnapshot(file).GetInt(section, key, defaultValue);
}

bool WritePrivateProfileStringA(const std::string& section, const std::string& key,
                                const std::string& value, const std::string& file) {
    if (!IsStorableKey(key) || HasLineBreakOrNul(value))
        return false;
    return WritePrivateProfileKeys(section, {{key, value}}, file);
}

bool WritePrivateProfileKeys(const std::string& section,
                             const std::vector<std::pair<std::string, std::string>>& keys,
                             const std::string& file) {
    if (!IsStorableSection(section))
        return false;
    if (IsBareName(file) && !CreateWindowsDirectory())
        return false;
    std::string native;
    if (!ResolveFile(file, &native) || !FollowLink(&native))
        return false;
    // Saves of ours take turns, but a save held up for long is given up rather than the window.
    const DirectoryLock lock(DirectoryOf(native), kSaveLockPatience);
    if (lock.state() == DirectoryLock::State::TakenByAnotherRun)
        return false;
    if (lock.held())
        DeleteStaleTemporaries(native);
    // Another program's save between our reading and our swap is found at the swap: the keys are
    // then stored again into what it saved.
    for (int attempt = 0; attempt < kSaveAttempts; ++attempt) {
        Stored stored;
        if (!LoadForUpdate(native, &stored))
            return false;
        // A key that cannot be stored is refused alone, as a write of its own would be.
        bool allStorable = true;
        std::string updated = stored.text;
        for (const auto& [key, value] : keys) {
            if (IsStorableKey(key) && !HasLineBreakOrNul(value))
                updated = WithValue(updated, section, key, value);
            else
                allStorable = false;
        }
        if (updated == stored.text)
            return allStorable;
        SwapOutcome outcome = ReplaceFile(native, stored, updated, lock.held());
        if (outcome == SwapOutcome::NotSwapped && stored.fd >= 0 &&
            DirectoryRefusesNewFiles(native))
            outcome = WriteInPlace(native, stored, updated);
        switch (outcome) {
        case SwapOutcome::Swapped:
            return allStorable;
        case SwapOutcome::FileChanged:
            continue;
        default:
            return false;
        }
    }
    return false;
}
