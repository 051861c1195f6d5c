#pragma once

// The message that both log commands show when the log cannot be opened (Shift_JIS).
extern const char kLogNotFound[]; // ログファイルがみつかりません。
