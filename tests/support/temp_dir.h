#pragma once

#include <string>

// A fresh directory under $TMPDIR (or /tmp), removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    // path() + "/" + name
    std::string File(const std::string& name) const;

private:
    std::string m_path;
};

// Whole-file helpers for fixtures; paths are native (UTF-8).
void WriteFileBytes(const std::string& path, const std::string& bytes);
std::string ReadFileBytes(const std::string& path);
bool FileExists(const std::string& path);

// Sets an environment variable for the scope, restoring the earlier value (or its absence).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::string m_old;
    bool m_hadOld;
};

// Sets TZ for the scope and re-reads the zone (tzset), restoring the earlier zone afterwards.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz);

private:
    // Destroyed after m_env, so the zone is re-read once TZ is back.
    struct Reread {
        ~Reread();
    } m_reread;
    ScopedEnv m_env;
};
