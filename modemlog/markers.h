#pragma once

#include <cstddef>

#include "platform/sjis_text.h"

// Marker texts of the modem driver, Shift_JIS, searched byte-wise anywhere in a piece.
inline constexpr const auto& kConnectionMarkerGa = SjisBytes<u8"接続が確立しました。">;
inline constexpr const auto& kConnectionMarkerWo = SjisBytes<u8"接続を確立しました。">;
inline constexpr const auto& kSessionMarkerHalf = SjisBytes<u8"ｾｯｼｮﾝの統計">;
inline constexpr const auto& kSessionMarkerFull = SjisBytes<u8"セッションの統計">;

enum MarkerKind : unsigned { kConnectionMarker = 1, kSessionMarker = 2 };

struct MarkerText {
    const char* text;
    size_t size;
    MarkerKind kind;
};

// Every marker text, in the order compaction tests them. The fast search derives what it looks
// for from this table, so a wording added here is found there too.
inline constexpr MarkerText kMarkerTexts[] = {
    {kConnectionMarkerGa.data(), kConnectionMarkerGa.size() - 1, kConnectionMarker},
    {kConnectionMarkerWo.data(), kConnectionMarkerWo.size() - 1, kConnectionMarker},
    {kSessionMarkerHalf.data(), kSessionMarkerHalf.size() - 1, kSessionMarker},
    {kSessionMarkerFull.data(), kSessionMarkerFull.size() - 1, kSessionMarker},
};

bool HasConnectionMarker(const char* piece);
bool HasSessionMarker(const char* piece);
