#pragma once

#include <string>
#include <string_view>

// A number as typed into the year and month: each full-width digit (０ to ９) of a Shift_JIS
// text becomes its ASCII digit, whether the dialog's edit or the command line took it in. Every
// other character stays as it is.
std::string HalfWidthDigits(std::string_view sjis);
