/*
 * Settles on a top-level window, since window() climbs from a child widget, and passes over a
 * candidate that has no widget.
 */
#include "framework/modal_owner.h"

#include <QApplication>
#include <QWidget>

#include "framework/cwinthread.h"
#include "framework/cwnd.h"

QWidget* ModalOwner(CWnd* parent, const CWnd* self) {
    if (parent != nullptr && parent->GetWidget() != nullptr)
        return parent->GetWidget()->window();
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    CWnd* main = AfxGetMainWnd();
    // A main window that is itself opening modally must not become its own owner.
    if (main != nullptr && main != self && main->GetWidget() != nullptr)
        return main->GetWidget()->window();
    return nullptr;
}

void ReactivateOwner(QWidget* owner) {
    if (owner != nullptr && owner->isVisible())
        owner->activateWindow();
}
