#pragma once

#include <string>

// The Shift_JIS (code page 932) bytes of a UTF-8 text, so that tests state messages readably and
// still compare them byte for byte. Aborts the test program on a text that cannot be converted.
std::string Sjis(const char* utf8);
std::string Sjis(const char8_t* utf8);
