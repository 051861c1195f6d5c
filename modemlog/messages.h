/*
 * Keeps the wording that the log commands and reports show, each a pointer to Shift_JIS bytes made
 * from a u8 literal when the program is built. Texts with a % are printf formats: the number,
 * order and types of their conversions bind whoever fills them in, and a mismatch is undefined
 * behaviour. Titles and labels of the year's report are set between tabs, so a tab or line end
 * inside one would shift its columns.
 */
#pragma once

#include "platform/sjis_text.h"

// What the log commands tell the user.

// Both commands, when the log cannot be opened.
inline constexpr const char* kLogNotFound = SjisText<u8"ログファイルがみつかりません。">;

// Calculate.
inline constexpr const char* kNoLogPath = SjisText<u8"ログファイルを指定してください。">;
inline constexpr const char* kBadYear = SjisText<u8"集計年が不正です。">;
inline constexpr const char* kBadMonth = SjisText<u8"集計月が不正です。">;
inline constexpr const char* kBadDay = SjisText<u8"集計日が不正です。">;
inline constexpr const char* kBadPeriod = SjisText<u8"集計期間が不正です。">;
// With 64-bit arguments.
inline constexpr const char* kTotalFormat = SjisText<u8"合計接続時間は%04lld:%02lld:%02lldです。">;

// Compaction.
inline constexpr const char* kNoTemporary = SjisText<u8"テンポラリファイルが作成できません。">;
inline constexpr const char* kCompactionFailed = SjisText<u8"圧縮処理に失敗しました。">;
inline constexpr const char* kCompacted = SjisText<u8"ログファイルを圧縮しました。">;

// The year's report.
inline constexpr const char* kMonthSuffix = SjisText<u8"月">;
// Takes the place of number and kMonthSuffix in the row whose month is 0.
inline constexpr const char* kWholeYearLabel = SjisText<u8"年間">;
// Same text as kMonthSuffix but used as a column title, so either can be reworded alone.
inline constexpr const char* kMonthHeader = SjisText<u8"月">;
inline constexpr const char* kPeriodHeader = SjisText<u8"計算期間">;
inline constexpr const char* kTotalHeader = SjisText<u8"接続時間">;

// The calls of a period.
inline constexpr const char* kCallStartHeader = SjisText<u8"開始">;
inline constexpr const char* kCallEndHeader = SjisText<u8"終了">;
inline constexpr const char* kCutHeader = SjisText<u8"区切り">;
inline constexpr const char* kCutAtStart = SjisText<u8"期間開始">;
inline constexpr const char* kCutAtEnd = SjisText<u8"期間終了">;
inline constexpr const char* kCallsTotalLabel = SjisText<u8"合計">;

// The plan's figures. Durations as DurationText gives them.
inline constexpr const char* kChargeFormat =
    SjisText<u8"課金時間は%sで%lld単位、料金は%lld円です。">;
// Three strings: the share arrives as text too, and %% prints its percent sign, so that text must
// not bring one.
inline constexpr const char* kShareFormat = SjisText<u8"上限時間%sの%s%%を使用、残りは%sです。">;
inline constexpr const char* kOverFormat = SjisText<u8"上限時間%sを%s超過しています。">;
inline constexpr const char* kEstimateFormat = SjisText<u8"期間末の見込みは%sです。">;
inline constexpr const char* kDailyBudgetFormat = SjisText<u8"残りの日数で1日あたり%sです。">;
inline constexpr const char* kChargedHeader = SjisText<u8"課金時間">;
inline constexpr const char* kUnitsHeader = SjisText<u8"単位">;
inline constexpr const char* kYenHeader = SjisText<u8"料金">;
inline constexpr const char* kShareHeader = SjisText<u8"使用率">;
