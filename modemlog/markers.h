#pragma once

#include <cstddef>

// Marker texts of the modem driver, Shift_JIS, searched byte-wise anywhere in a piece.
inline constexpr char kConnectionMarkerGa[] =
    "\x90\xda\x91\xb1\x82\xaa\x8a\x6d\x97\xa7\x82\xb5"
    "\x82\xdc\x82\xb5\x82\xbd\x81\x42"; // 接続が確立しました。
inline constexpr char kConnectionMarkerWo[] =
    "\x90\xda\x91\xb1\x82\xf0\x8a\x6d\x97\xa7\x82\xb5"
    "\x82\xdc\x82\xb5\x82\xbd\x81\x42"; // 接続を確立しました。
inline constexpr char kSessionMarkerHalf[] =
    "\xbe\xaf\xbc\xae\xdd\x82\xcc\x93\x9d\x8c\x76"; // ｾｯｼｮﾝの統計
inline constexpr char kSessionMarkerFull[] =
    "\x83\x5a\x83\x62\x83\x56\x83\x87\x83\x93\x82\xcc\x93\x9d\x8c\x76"; // セッションの統計

enum MarkerKind : unsigned { kConnectionMarker = 1, kSessionMarker = 2 };

struct MarkerText {
    const char* text;
    size_t size;
    MarkerKind kind;
};

// Every marker text, in the order compaction tests them. The fast search derives what it looks
// for from this table, so a wording added here is found there too.
inline constexpr MarkerText kMarkerTexts[] = {
    {kConnectionMarkerGa, sizeof kConnectionMarkerGa - 1, kConnectionMarker},
    {kConnectionMarkerWo, sizeof kConnectionMarkerWo - 1, kConnectionMarker},
    {kSessionMarkerHalf, sizeof kSessionMarkerHalf - 1, kSessionMarker},
    {kSessionMarkerFull, sizeof kSessionMarkerFull - 1, kSessionMarker},
};

bool HasConnectionMarker(const char* piece);
bool HasSessionMarker(const char* piece);
// Any of the four, tested in the compaction's order.
bool HasAnyMarker(const char* piece);
