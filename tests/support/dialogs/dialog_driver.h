#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

class CDialog;
class CWnd;
class QDialog;
class QWidget;
struct Resources;

// The test program's QApplication under the offscreen platform, made on first use, with the
// platform's start-up done; the second form also hands the framework these resources.
void EnsureApplication();
void EnsureApplication(const Resources& resources);

// The child control of a window with this id as its object name.
QWidget* Control(QWidget* window, int id);
QWidget* Control(CWnd& dialog, int id);
template <class T> T* ControlAs(QWidget* window, int id) {
    return qobject_cast<T*>(Control(window, id));
}
// A control's text as the system holds it (Shift_JIS).
std::string TextOf(CWnd& dialog, int id);
// A Qt text in Shift_JIS, to compare with Sjis(u8"...").
std::string ToSjis(const QString& text);
// UTF-8 to QString, for readable expectations of what widgets show.
QString U(const char8_t* utf8);
// A QString in GoogleTest's messages, as its text.
void PrintTo(const QString& text, std::ostream* os);

// Runs the dialog modally; `whileOpen` runs once its window is shown and active and is expected
// to end it. A dialog left open is cancelled and the test fails, so no window outlives it.
int RunModal(CDialog& dialog, const std::function<void(QDialog*)>& whileOpen);
int RunModal(CDialog& dialog, const std::function<void()>& whileOpen);
// The same for a look at the open dialog: one that `body` leaves open is ended with -2.
int RunModalAndEnd(CDialog& dialog, const std::function<void(QDialog*)>& body);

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

// Catches the next message box that opens while it lives: records what it shows and dismisses
// it, optionally after `act`. For boxes that open inside a call that the test cannot wrap.
class MessageBoxCatcher {
public:
    explicit MessageBoxCatcher(std::function<void(QMessageBox*)> act = nullptr);
    ~MessageBoxCatcher();
    MessageBoxCatcher(const MessageBoxCatcher&) = delete;
    MessageBoxCatcher& operator=(const MessageBoxCatcher&) = delete;

    bool seen = false;
    QString text;
    QString caption;
    int icon = -1;
    QWidget* parent = nullptr;

private:
    struct Watch;
    Watch* m_watch;
};

// Answers every message box that opens while it lives with `answer`, which must close it: for a
// command that may ask more than once. Records the text of each.
class MessageBoxAnswerer {
public:
    explicit MessageBoxAnswerer(std::function<void(QMessageBox*)> answer);
    ~MessageBoxAnswerer();
    MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
    MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

    std::vector<QString> texts;

private:
    struct Watch;
    Watch* m_watch;
};

// Clicks the box's button of this text (as shown, with its "&"); false when it has none.
bool ClickBoxButton(QMessageBox* box, const QString& text);
// The texts of the box's buttons, in their order.
std::vector<QString> BoxButtonTexts(QMessageBox* box);

// Runs the event loop until `condition` holds, and fails when it still does not after
// `milliseconds`: the one way a test waits. Qt's own waiting macros report to QTest and return, so
// a timeout there passes the test; use this inside ASSERT_TRUE or EXPECT_TRUE.
[[nodiscard]] testing::AssertionResult Eventually(const std::function<bool()>& condition,
                                                  int milliseconds = 10000);

// The widget with the keyboard focus.
QWidget* Focused();

// A click of the mouse on control `id` of the dialog.
void Click(CWnd& dialog, int id);

// What the table control `id` of `window` shows, row by row, as the system holds texts; nothing
// where there is no such table.
std::vector<std::vector<std::string>> CellsOf(QWidget* window, int id);

// Replaces an edit's whole text as the user does: select all, then each character as a key press
// that carries it (QTest's own key table has no Japanese characters), or a paste of the text
// from the clipboard.
void TypeOver(QWidget* edit, const QString& text);
void PasteOver(QWidget* edit, const QString& text);
