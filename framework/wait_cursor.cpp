/*
 * Counts its own override cursors, so an end with no begin outstanding does not pop a cursor set
 * elsewhere.
 */
#include "framework/wait_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

int g_waitCount = 0;

} // namespace

void AfxBeginWaitCursor() {
    if (qApp == nullptr)
        return;
    ++g_waitCount;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void AfxEndWaitCursor() {
    if (qApp == nullptr || g_waitCount == 0)
        return;
    --g_waitCount;
    QGuiApplication::restoreOverrideCursor();
}
