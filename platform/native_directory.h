#pragma once

#include <string>

// The directory part of a native path: "/" for a file at the root, "." for a bare name.
std::string DirectoryOf(const std::string& native);

// Makes the entries of the file's directory durable, after a rename into it; failures are
// ignored, as the file itself is already on disk.
void SyncDirectoryOf(const std::string& native);
