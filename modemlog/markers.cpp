/*
 * Tests a piece for the marker texts of one kind with strstr over kMarkerTexts, so bytes after the
 * piece's first NUL are not searched.
 */
#include "modemlog/markers.h"

#include <cstring>

namespace {

bool HasMarker(const char* piece, MarkerKind kind) {
    for (const MarkerText& marker : kMarkerTexts) {
        if (marker.kind == kind && std::strstr(piece, marker.text))
            return true;
    }
    return false;
}

} // namespace

bool HasConnectionMarker(const char* piece) {
    return HasMarker(piece, kConnectionMarker);
}

bool HasSessionMarker(const char* piece) {
    return HasMarker(piece, kSessionMarker);
}
