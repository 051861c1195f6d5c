#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/types.h>

// pread(2) of `size` bytes of `fd` from `offset` on, in as many calls as it takes: fewer only
// where the file ends before them, -1 where a read fails (errno says why).
ssize_t ReadAllAt(int fd, char* data, size_t size, int64_t offset);

// Appends what `fd` gives up to the end of the file to `*text`, in as many read(2) calls as it
// takes; false at the first that fails.
bool ReadToEnd(int fd, std::string* text);
