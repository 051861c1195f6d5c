#pragma once

#include <cstddef>

// Writes all `size` bytes to `fd` in as many write(2) calls as it takes; false at the first that
// fails or writes nothing. `*written`, where given, counts what went out either way.
bool WriteAll(int fd, const char* data, size_t size, size_t* written = nullptr);
