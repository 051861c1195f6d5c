#pragma once

#include "framework/win_types.h"

class QPainter;

// The painter behind a device context handle.
inline QPainter* PainterFromHdc(HDC dc) {
    return reinterpret_cast<QPainter*>(dc);
}
inline HDC HdcFromPainter(QPainter* painter) {
    return reinterpret_cast<HDC>(painter);
}
