#pragma once

// Where in raw log bytes the marker texts stand, found a block at a time.

// A place where a marker text stands: the first byte of its kind's common run (the anchor), and
// the kinds of the marker texts found there; a null anchor when there is none.
struct MarkerHit {
    const char* anchor;
    unsigned kinds; // MarkerKind bits
};

// The first marker text lying wholly within [begin, end) whose anchor is at `from` or later.
// Hits come in the order of their anchors.
MarkerHit FindMarkerText(const char* begin, const char* from, const char* end);
