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
#include "platform/follow_links.h"
#include "platform/native_directory.h"
#include "platform/native_path.h"
#include "platform/profile_text.h"
#include "platform/read_all.h"
#include "platform/syscalls.h"
#include "platform/windows_directory.h"
#include "platform/write_all.h"

namespace {

// Saves of other programs that each land between our reading and our swap; more in a row than
// this means something saves the file without end.
constexpr int kSaveAttempts = 100;
// Long enough for any save of ours to end; a lock held longer is another program's doing.
constexpr std::chrono::milliseconds kSaveLockPatience{5000};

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
    else if (!ReadToEnd(fd, text))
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
        !ReadToEnd(stored->fd, &stored->text))
        return false;
    stored->identity = FileIdentity::Of(st);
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
    if (!created || !WriteAll(replacement.Descriptor(), text.data(), text.size()) ||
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
    return sys::Lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, text.data(), text.size()) &&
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

// A settings file that is a symbolic link, into a folder of dotfiles say, is saved where it leads;
// a link that leads nowhere has no file of its own to replace.
bool FollowLink(std::string* native) {
    const std::optional<std::string> target = NativeLinkTarget(*native);
    if (!target)
        return false;
    *native = *target;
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
    std::vector<ProfileLine> lines;
};

PrivateProfileSnapshot::PrivateProfileSnapshot(const std::string& file) {
    auto contents = std::make_shared<Contents>();
    std::string native;
    if (!ResolveFile(file, &native) || LoadFile(native, O_RDONLY, &contents->text, nullptr) != 0)
        contents->text.clear();
    contents->lines = SplitProfileLines(contents->text);
    m_contents = std::move(contents);
}

std::optional<std::string> PrivateProfileSnapshot::ValueOf(const std::string& section,
                                                           const std::string& key) const {
    return ProfileValue(m_contents->text, m_contents->lines, section, key);
}

std::string PrivateProfileSnapshot::GetString(const std::string& section, const std::string& key,
                                              const std::string& defaultText) const {
    const std::optional<std::string> stored = ValueOf(section, key);
    return stored ? *stored : ProfileDefault(defaultText);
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
    if (!IsStorableProfileKey(key) || !IsStorableProfileValue(value))
        return false;
    return WritePrivateProfileKeys(section, {{key, value}}, file);
}

bool WritePrivateProfileKeys(const std::string& section,
                             const std::vector<std::pair<std::string, std::string>>& keys,
                             const std::string& file) {
    if (!IsStorableProfileSection(section))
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
            if (IsStorableProfileKey(key) && IsStorableProfileValue(value))
                updated = WithProfileValue(updated, section, key, value);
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
