#pragma once

#include <QString>
#include <string>

// The one place where the system's Shift_JIS texts meet Qt's Unicode strings. Both directions use
// the exact code page 932 of platform/encoding.h, so that a name the user typed or picked comes
// back to the file system as that very name.

// Bytes that are no Shift_JIS character show as U+FFFD.
QString ToQString(const std::string& sjis);
// Never fails: every character has an exact Shift_JIS form.
std::string FromQString(const QString& text);
// The position in the Qt string of a byte offset into a Shift_JIS text; -1 stays -1.
int SjisOffsetToPosition(const std::string& sjis, int byteOffset);
