#pragma once

// Marker texts of the modem driver, Shift_JIS, searched byte-wise anywhere in a piece.
extern const char kConnectionMarkerGa[]; // 接続が確立しました。
extern const char kConnectionMarkerWo[]; // 接続を確立しました。
extern const char kSessionMarkerHalf[];  // ｾｯｼｮﾝの統計
extern const char kSessionMarkerFull[];  // セッションの統計

bool HasConnectionMarker(const char* piece);
bool HasSessionMarker(const char* piece);
// Any of the four, tested in the compaction's order.
bool HasAnyMarker(const char* piece);
