#pragma once

class CWnd;
class QWidget;

// The window that owns a modal dialog or message box opened with `parent` (may be null): the
// parent's window, else the topmost modal dialog, else the application's main window unless that
// is `self`; null when there is none.
QWidget* ModalOwner(CWnd* parent, const CWnd* self = nullptr);

// Gives the owner back the activation once its modal window has closed, as the platform does.
// Window managers usually see to it, but not every one, and a bare X server has none.
void ReactivateOwner(QWidget* owner);
