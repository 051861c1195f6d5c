#pragma once

#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>

#include "framework/cmenu.h"
#include "framework/cwnd.h"

class QPainter;

// What a CWnd keeps beside its widget.
struct WndState {
    QPointer<QWidget> widget;
    std::map<int, std::unique_ptr<CWnd>> children;
    std::unique_ptr<CMenu> systemMenu;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    bool inPaintEvent = false;
    QPainter* painter = nullptr;
    UINT currentMessage = 0;
    WPARAM currentWParam = 0;
    LPARAM currentLParam = 0;
};

// The painter behind a device context handle.
inline QPainter* PainterFromHdc(HDC dc) {
    return reinterpret_cast<QPainter*>(dc);
}
inline HDC HdcFromPainter(QPainter* painter) {
    return reinterpret_cast<HDC>(painter);
}
