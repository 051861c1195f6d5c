#pragma once

#include <optional>

#include "platform/text_stream.h"

// Whether each marker line among the finished lines of `file` is a line of `log` too; nothing on a
// read error.
std::optional<bool> MarkerLinesHeldBy(TextStream& file, TextStream& log);
