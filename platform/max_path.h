#pragma once

#include <cstddef>

// The most bytes a path can have where Windows holds it in a MAX_PATH buffer of 260, whose last
// byte is the terminating NUL.
inline constexpr size_t kMaxPathBytes = 259;
