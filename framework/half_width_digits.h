#pragma once

class CWnd;

// An edit into which numbers are typed: full-width digits (０ to ９), typed or pasted, become the
// ASCII digits as they arrive (platform/half_width_digits.h), so the edit shows what a number read
// from it will be. Nothing else in the text changes.
void TypeHalfWidthDigits(CWnd* edit);
