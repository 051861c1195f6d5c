#pragma once

#include <cstdint>

// The proleptic Gregorian calendar in days since 1970-01-01, in 64 bits, so that no year a text
// can name overflows it.

// Month 1 to 12; a day outside its month carries into the next or the one before.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day);

void CivilFromDays(int64_t days, int64_t* year, int64_t* month, int64_t* day);
