#pragma once

#include <QString>
#include <string>

// The one place where the system's Shift_JIS texts meet Qt's Unicode strings.

// Bytes that are no Shift_JIS character show as U+FFFD.
QString ToQString(const std::string& sjis);
// Characters that Shift_JIS cannot hold become "?", as the platform's own conversion does.
std::string FromQString(const QString& text);
// The character position of a byte offset into a Shift_JIS text; -1 stays -1.
int SjisOffsetToPosition(const std::string& sjis, int byteOffset);
