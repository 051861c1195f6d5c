/*
 * Turns a dialog template's style bits into Qt window flags and works out where the dialog opens.
 * A position is chosen first, centred or offset from the owner, and is then pushed back inside the
 * screen's free area, so the window must already have its final size.
 */
#include "framework/dialog_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

Qt::WindowFlags DialogWindowFlags(const DialogTemplate& tmpl, bool owned) {
    const bool ownWindow = !owned || (tmpl.exStyle & WS_EX_APPWINDOW) != 0;
    Qt::WindowFlags flags = (ownWindow ? Qt::Window : Qt::Dialog) | Qt::CustomizeWindowHint;
    // WS_CAPTION is two bits, one of them WS_BORDER, so the whole mask is compared: a template
    // with only a border gets no title bar.
    if ((tmpl.style & WS_CAPTION) == WS_CAPTION)
        flags |= Qt::WindowTitleHint;
    if ((tmpl.style & WS_SYSMENU) != 0)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if ((tmpl.style & WS_MINIMIZEBOX) != 0)
        flags |= Qt::WindowMinimizeButtonHint;
    return flags;
}

void PlaceDialog(QWidget* window, const DialogTemplate& tmpl, const BaseUnits& units) {
    QWidget* owner = window->parentWidget();
    QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    QRect frame(QPoint(0, 0), window->size());
    if (tmpl.x == 0 && tmpl.y == 0) {
        const QPoint centre = owner != nullptr ? owner->frameGeometry().center() : area.center();
        frame.moveCenter(centre);
    } else {
        const QRect offset = MapDialogRect(units, tmpl.x, tmpl.y, 0, 0);
        const QPoint origin = owner != nullptr ? owner->mapToGlobal(QPoint(0, 0)) : area.topLeft();
        frame.moveTopLeft(origin + offset.topLeft());
    }
    // Right and bottom come before left and top, so an oversized dialog keeps its top left corner
    // in view. At 2000 pixels wide on an area from 0 to 1919, left becomes -80, then 0.
    if (frame.right() > area.right())
        frame.moveRight(area.right());
    if (frame.bottom() > area.bottom())
        frame.moveBottom(area.bottom());
    if (frame.left() < area.left())
        frame.moveLeft(area.left());
    if (frame.top() < area.top())
        frame.moveTop(area.top());
    window->move(frame.topLeft());
}
