#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>
#include <string>

class CDialog;
class CWnd;
class QWidget;

// The test program's QApplication under the offscreen platform, made on first use.
void EnsureApplication();

// The Qt widget of a control of a running dialog.
QWidget* Control(CWnd& dialog, int id);
// A control's text as the system holds it (Shift_JIS).
std::string TextOf(CWnd& dialog, int id);
// A Qt text in Shift_JIS, to compare with Sjis(u8"...").
std::string ToSjis(const QString& text);
QString FromUtf8(const char8_t* text);

// Runs the dialog modally; `whileOpen` runs once it is up and is expected to end it. A dialog
// left open is cancelled, so that a failing test does not hang.
int RunModal(CDialog& dialog, const std::function<void()>& whileOpen);

// Runs `action` and hands the modal window that it opens to `answer`, which must close it.
// False when no modal window opened.
bool AnswerModal(const std::function<void()>& action, const std::function<void(QWidget*)>& answer);

struct SeenBox {
    bool shown = false;
    std::string text; // Shift_JIS
    std::string caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* focusAfter = nullptr;
};

// Runs `action`, reads the message box that it opens and dismisses it with OK.
SeenBox AnswerBox(const std::function<void()>& action);

// The widget with the keyboard focus.
QWidget* Focused();
