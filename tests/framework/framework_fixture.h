#pragma once

#include <QString>
#include <functional>
#include <string>

#include "framework/cdialog.h"
#include "framework/cwinapp.h"
#include "framework/resources.h"

class QDialog;
class QMessageBox;
class QWidget;

// Test templates, registered under their numbers for FindDialogTemplate; registering hands the
// test resources to the framework.
void RegisterTemplate(UINT id, DialogTemplate tmpl);
// Keeps a Shift_JIS text alive for the templates' const char* fields.
const char* KeepText(const std::string& sjis);

// Runs the dialog modally and calls body with its window once the window is shown and active.
// A dialog that body leaves open is ended, so no window outlives the test.
int RunModal(CDialog& dialog, const std::function<void(QDialog*)>& body);

// Catches the next message box: records what it shows and dismisses it, optionally after act.
class MessageBoxCatcher {
public:
    explicit MessageBoxCatcher(std::function<void(QMessageBox*)> act = nullptr);
    ~MessageBoxCatcher();

    bool seen = false;
    QString text;
    QString caption;
    int icon = -1;
    QWidget* parent = nullptr;

private:
    struct Poll;
    Poll* m_poll;
};

// The child control of a window with this id as its object name.
QWidget* Control(QWidget* window, int id);
template <class T> T* ControlAs(QWidget* window, int id) {
    return qobject_cast<T*>(Control(window, id));
}

// UTF-8 to QString, for readable expectations of what widgets show.
inline QString U(const char8_t* utf8) {
    return QString::fromUtf8(reinterpret_cast<const char*>(utf8));
}
