#pragma once

#include "platform/text_stream.h"

// Whether each marker line among the finished lines of `file` is a line of `log` too. False on a
// read error.
bool MarkerLinesHeldBy(TextStream& file, TextStream& log, bool* held);
