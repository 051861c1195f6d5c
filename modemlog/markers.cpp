#include "modemlog/markers.h"

#include <cstring>

const char kConnectionMarkerGa[] = "\x90\xda\x91\xb1\x82\xaa\x8a\x6d\x97\xa7\x82\xb5\x82\xdc\x82"
                                   "\xb5\x82\xbd\x81\x42"; // 接続が確立しました。
const char kConnectionMarkerWo[] = "\x90\xda\x91\xb1\x82\xf0\x8a\x6d\x97\xa7\x82\xb5\x82\xdc\x82"
                                   "\xb5\x82\xbd\x81\x42"; // 接続を確立しました。
const char kSessionMarkerHalf[] = "\xbe\xaf\xbc\xae\xdd\x82\xcc\x93\x9d\x8c\x76"; // ｾｯｼｮﾝの統計
const char kSessionMarkerFull[] =
    "\x83\x5a\x83\x62\x83\x56\x83\x87\x83\x93\x82\xcc\x93\x9d\x8c\x76"; // セッションの統計

bool HasConnectionMarker(const char* piece) {
    return std::strstr(piece, kConnectionMarkerGa) || std::strstr(piece, kConnectionMarkerWo);
}

bool HasSessionMarker(const char* piece) {
    return std::strstr(piece, kSessionMarkerHalf) || std::strstr(piece, kSessionMarkerFull);
}

bool HasAnyMarker(const char* piece) {
    return HasConnectionMarker(piece) || HasSessionMarker(piece);
}
