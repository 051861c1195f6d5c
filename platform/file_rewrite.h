#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>

#include "platform/text_stream.h"

// Replaces a file that other programs share with a rewritten copy and keeps the old file at a
// backup name, with what the platform this stands in for guarantees and Linux does not: no two
// rewrites of one file at once, no swap while another program writes to the file, and no moment
// without a file at its name. Paths are Shift_JIS.
class FileRewrite {
public:
    FileRewrite() = default;
    FileRewrite(const FileRewrite&) = delete;
    FileRewrite& operator=(const FileRewrite&) = delete;
    // A rewrite that did not swap deletes its replacement.
    ~FileRewrite();

    // Opens the file for reading in text mode.
    bool OpenSource(const std::string& path);
    // Keeps every other rewrite of the file out until this one ends; false while one runs.
    bool Lock();
    // Creates the replacement beside the file: always a new file of this process, private until
    // the swap. Only a stale one of our own, left by an earlier run, is deleted to make room.
    bool CreateReplacement(const std::string& path);

    TextStream& source() { return m_source; }
    TextStream& replacement() { return m_replacement; }

    // Has the source read into the replacement, gives the replacement the file's mode and group,
    // makes it durable, links the file to `backup` and renames the replacement over it.
    // `readAppended` reads the source on from where it stopped to where its reads end, first for
    // the whole file, then for whatever another program appended meanwhile.
    // False, with the file where it was, while another program keeps the file open for writing.
    bool Swap(const std::string& backup, const std::function<bool()>& readAppended);

private:
    // Offset just past the source's last LF in [from, size), `from` when there is none, or -1.
    int64_t LastLineEnd(int64_t from, int64_t size);
    // Reads the source on to its last line end; `final` also takes a last line without one, once
    // no other program is writing to the file.
    bool CatchUp(const std::function<bool()>& readAppended, bool final);
    bool KeepOwnership(const struct stat& source);
    bool MoveOldFileAside(const std::string& backup, const struct stat& source);
    bool TakeInLateAppends(const std::function<bool()>& readAppended);

    TextStream m_source;
    TextStream m_replacement;
    std::string m_nativeSource;
    std::string m_nativeReplacement;
    struct stat m_sourceStat {};
    bool m_swapped = false;
    bool m_othersWrote = false; // another program wrote to the file while we read it
};

// The file that a symbolic link at `path` leads to; `path` itself where it is no link or a link
// that leads nowhere; empty where the file's name is no UTF-8 and so cannot be carried.
std::string FollowLinks(const std::string& path);
