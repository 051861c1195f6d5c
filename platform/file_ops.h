#pragma once

#include <string>

// Win32 file services over POSIX. Paths are Shift_JIS.

// Renames as MoveFileA does: fails when a file named `to` exists and never replaces it; a move of a
// file onto its own name succeeds and changes nothing.
bool MoveFileA(const std::string& from, const std::string& to);

// Deletes a file (not a directory).
bool DeleteFileA(const std::string& path);

// True when both paths name the same existing file, however they are spelt.
bool IsSameFile(const std::string& a, const std::string& b);

// True when both paths lead to one file that has a single name, so that deleting either would
// delete the other; false for two hard links of a file.
bool IsSameName(const std::string& a, const std::string& b);
