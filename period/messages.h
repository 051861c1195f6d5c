#pragma once

#include "platform/sjis_text.h"

// What the period computation and its checks show.

inline constexpr const char* kPeriodFormat = SjisText<u8"%04d年%02d月%02d日～%04d年%02d月%02d日">;

// The option dialog's checks of the specified days.
inline constexpr const char* kNoStartDay = SjisText<u8"集計開始日を指定してください。">;
inline constexpr const char* kBadStartDay = SjisText<u8"集計開始日が不正です。">;
inline constexpr const char* kNoEndDay = SjisText<u8"集計終了日を指定してください。">;
inline constexpr const char* kBadEndDay = SjisText<u8"集計終了日が不正です。">;

// The plan's checks.
inline constexpr const char* kBadAllowance = SjisText<u8"上限時間が不正です。">;
inline constexpr const char* kBadUnitSeconds = SjisText<u8"単位時間が不正です。">;
inline constexpr const char* kBadUnitYen = SjisText<u8"単位料金が不正です。">;
inline constexpr const char* kBadBaseFee = SjisText<u8"基本料金が不正です。">;
inline constexpr const char* kBadFreeBand = SjisText<u8"無料時間帯が不正です。">;
