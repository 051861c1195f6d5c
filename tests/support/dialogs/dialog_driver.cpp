/*
 * Drives modal dialogs and message boxes from tests. A modal window holds its caller in an event
 * loop of its own, so answers are given from timers that fire inside that loop: Run does so for a
 * CDialog the test opens, and ModalWatch for windows that some other action opens. What a test
 * gets wrong, such as a window left open, is reported as a failure and the window is closed, so
 * that the blocked call can return. The remaining helpers find controls, read them, and send them
 * keys and clicks.
 */
#include "support/dialogs/dialog_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "framework/cdialog.h"
#include "framework/resources.h"
#include "framework/win_main.h"
#include "support/sjis.h"

namespace {

// Polls for a modal window other than the one that was up when it started and offers it to
// `take`, until `take` accepts one or, with a time limit, the time is up. Every way of answering
// a modal window finds it this way.
class ModalWatch {
public:
    // A negative limit means none. The timer fires only while an event loop runs, which the modal
    // window itself provides.
    explicit ModalWatch(std::function<bool(QWidget*)> take, int timeLimitMs = -1)
        : m_before(QApplication::activeModalWidget()), m_take(std::move(take)),
          m_timeLimitMs(timeLimitMs) {
        m_clock.start();
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }

    // True once `take` has accepted a window; one that was offered and declined does not count.
    bool Opened() const { return m_seen; }
    void Stop() { m_timer.stop(); }

private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal != m_before && modal->isVisible()) {
            // `take` may run the event loop itself while it waits for the window to become active.
            // With the timer still going, the same window would be offered again in the middle of
            // that.
            m_timer.stop();
            m_seen = m_take(modal);
            if (!m_seen)
                m_timer.start();
        } else if (m_timeLimitMs >= 0 && m_clock.elapsed() > m_timeLimitMs) {
            m_timer.stop();
        }
    }

    // Becomes null should that window be destroyed, so a new window at the same address is not
    // mistaken for it.
    QPointer<QWidget> m_before;
    std::function<bool(QWidget*)> m_take;
    int m_timeLimitMs;
    QElapsedTimer m_clock;
    QTimer m_timer;
    bool m_seen = false;
};

} // namespace

void EnsureApplication() {
    // QApplication keeps references to argc and argv for as long as it lives, so they must not be
    // locals of one call.
    static int argc = 1;
    static char name[] = "dialog_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        // Made once per process and never deleted; later calls find the instance and do nothing.
        new QApplication(argc, argv);
        AfxWinInit();
    }
}

void EnsureApplication(const Resources& resources) {
    EnsureApplication();
    // Done on each call, so a test can change the resources although the application already
    // exists.
    AfxSetResources(resources);
}

QWidget* Control(QWidget* window, int id) {
    // A control's object name is its id in decimal: id 1001 is looked up as "1001". Children of
    // children are not searched, and the result is null when none matches.
    return window->findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

QWidget* Control(CWnd& dialog, int id) {
    CWnd* item = dialog.GetDlgItem(id);
    return item ? item->GetWidget() : nullptr;
}

std::string TextOf(CWnd& dialog, int id) {
    std::string text;
    // The control must exist; unlike Control, this does not check for null.
    dialog.GetDlgItem(id)->GetWindowText(text);
    return text;
}

std::string ToSjis(const QString& text) {
    return Sjis(text.toUtf8().constData());
}

QString U(const char8_t* utf8) {
    // char8_t is a type of its own in C++20, so the pointer has to be cast before Qt takes it.
    return QString::fromUtf8(reinterpret_cast<const char*>(utf8));
}

// GoogleTest finds this through the argument's type and prints a readable string in failure
// messages.
void PrintTo(const QString& text, std::ostream* os) {
    *os << testing::PrintToString(text.toStdString());
}

namespace {

// Qt's Wayland client cannot activate a window: there a shown window is as active as it gets.
bool WaitUntilActive(QWidget* window) {
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return QTest::qWaitForWindowExposed(window);
    return QTest::qWaitForWindowActive(window);
}

// DoModal returns only when the dialog ends, so `whileOpen` is called from a timer that waits for
// the window to show. It is called once: `ran` is set and the timer stopped before anything that
// may run the event loop again.
int Run(CDialog& dialog, const std::function<void(QDialog*)>& whileOpen, bool leftOpenFails) {
    bool ran = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* window = qobject_cast<QDialog*>(dialog.GetWidget());
        if (ran || window == nullptr || !window->isVisible())
            return;
        ran = true;
        poll.stop();
        if (!WaitUntilActive(window))
            ADD_FAILURE() << "the dialog did not become active";
        // `whileOpen` may end the dialog and destroy its window, so the pointer is checked before
        // it is used again. A dialog that is gone, hidden or has another window by then needs no
        // ending here.
        QPointer<QDialog> guard(window);
        whileOpen(window);
        if (guard == nullptr || !guard->isVisible() || dialog.GetWidget() != window)
            return;
        if (leftOpenFails)
            ADD_FAILURE() << "the dialog was left open";
        // Ends with IDCANCEL after the failure, or with -2 where being left open is allowed, so
        // DoModal returns either way.
        dialog.EndDialog(leftOpenFails ? IDCANCEL : -2);
    });
    poll.start();
    return dialog.DoModal();
}

} // namespace

int RunModal(CDialog& dialog, const std::function<void(QDialog*)>& whileOpen) {
    return Run(dialog, whileOpen, true);
}

int RunModalAndEnd(CDialog& dialog, const std::function<void(QDialog*)>& body) {
    return Run(dialog, body, false);
}

int RunModal(CDialog& dialog, const std::function<void()>& whileOpen) {
    return RunModal(dialog, [&whileOpen](QDialog*) { whileOpen(); });
}

bool AnswerModal(const std::function<void()>& action, const std::function<void(QWidget*)>& answer) {
    // Taken before the action, as the modal window becomes the active one.
    QPointer<QWidget> active = QApplication::activeWindow();
    ModalWatch watch(
        [&answer](QWidget* modal) {
            if (!WaitUntilActive(modal))
                ADD_FAILURE() << "the modal window did not become active";
            answer(modal);
            // Still up after the answer, it would keep `action` from returning, so it is closed
            // after the failure is reported.
            if (QApplication::activeModalWidget() == modal) {
                ADD_FAILURE() << "the modal window was left open";
                modal->close();
            }
            return true;
        },
        5000);
    action();
    // A window that opens after the action has returned is not answered. Without one in time the
    // result is false and no failure is added here.
    watch.Stop();
    const bool opened = watch.Opened();
    // A window manager activates the window below again; the offscreen platform has none.
    if (opened && active)
        active->activateWindow();
    if (opened && active && !WaitUntilActive(active))
        ADD_FAILURE() << "the window below did not become active again";
    return opened;
}

SeenBox AnswerBox(const std::function<void()>& action) {
    SeenBox seen;
    const bool opened = AnswerModal(action, [&seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            ADD_FAILURE() << "a modal window that is no message box opened";
            modal->close();
            return;
        }
        seen.text = ToSjis(box->text());
        seen.caption = ToSjis(box->windowTitle());
        seen.icon = box->icon();
        const auto buttons = box->buttons();
        // A box with another number of buttons fails the test but is still closed: with none it is
        // accepted, with several the first is clicked.
        if (buttons.size() != 1)
            ADD_FAILURE() << "the box has " << buttons.size() << " buttons";
        if (buttons.isEmpty())
            box->accept();
        else
            buttons.first()->click();
    });
    // A box without text counts as not shown, and so does a modal window of another kind, which
    // leaves the text empty.
    seen.shown = opened && !seen.text.empty();
    // Read after AnswerModal has made the window below active again, so it tells where the focus
    // came back to.
    seen.focusAfter = Focused();
    return seen;
}

// Wraps ModalWatch, which is local to this file, so that the class itself needs only a pointer to
// it.
struct MessageBoxCatcher::Watch {
    explicit Watch(std::function<bool(QWidget*)> take) : modal(std::move(take)) {}
    ModalWatch modal;
};

// Takes the first message box and then stops; other modal windows are declined and the watch goes
// on without a time limit. What it saw is stored in this object, which therefore must stay where
// it is while the watch lives.
MessageBoxCatcher::MessageBoxCatcher(std::function<void(QMessageBox*)> act)
    : m_watch(new Watch([this, act](QWidget* modal) {
          auto* box = qobject_cast<QMessageBox*>(modal);
          if (box == nullptr)
              return false;
          seen = true;
          text = box->text();
          caption = box->windowTitle();
          icon = box->icon();
          parent = box->parentWidget();
          // Only a caller that acts on the box needs it active; otherwise it is read and accepted
          // at once.
          if (act) {
              box->activateWindow();
              if (!WaitUntilActive(box))
                  ADD_FAILURE() << "the message box did not become active";
              act(box);
          }
          box->accept();
          return true;
      })) {}

MessageBoxCatcher::~MessageBoxCatcher() {
    // Ends the timer too, so no callback can reach this object after it is gone.
    delete m_watch;
}

struct MessageBoxAnswerer::Watch {
    explicit Watch(std::function<bool(QWidget*)> take) : modal(std::move(take)) {}
    ModalWatch modal;
};

// Answers one box after another for as long as it lives, adding each text to `texts` in the order
// the boxes came. `answer` has to close its box; one still visible afterwards is a failure and is
// rejected.
MessageBoxAnswerer::MessageBoxAnswerer(std::function<void(QMessageBox*)> answer)
    : m_watch(new Watch([this, answer](QWidget* modal) {
          auto* box = qobject_cast<QMessageBox*>(modal);
          if (box == nullptr)
              return false;
          texts.push_back(box->text());
          box->activateWindow();
          if (!WaitUntilActive(box))
              ADD_FAILURE() << "the message box did not become active";
          answer(box);
          if (box->isVisible()) {
              ADD_FAILURE() << "the message box was left open";
              box->reject();
          }
          // Not taken, so that the watch goes on to the next box.
          return false;
      })) {}

MessageBoxAnswerer::~MessageBoxAnswerer() {
    delete m_watch;
}

bool ClickBoxButton(QMessageBox* box, const QString& text) {
    for (QAbstractButton* button : box->buttons()) {
        // The whole text must match, with any "&" that marks a shortcut key. Without a match
        // nothing is clicked and the result is false.
        if (button->text() == text) {
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        }
    }
    return false;
}

std::vector<QString> BoxButtonTexts(QMessageBox* box) {
    std::vector<QString> texts;
    for (QAbstractButton* button : box->buttons())
        texts.push_back(button->text());
    return texts;
}

testing::AssertionResult Eventually(const std::function<bool()>& condition, int milliseconds) {
    // Events are handled while it waits, so timers and repaints the condition depends on can
    // happen.
    if (QTest::qWaitFor(condition, milliseconds))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "still not so after " << milliseconds << " ms";
}

QWidget* Focused() {
    return QApplication::focusWidget();
}

void TypeOver(QWidget* edit, const QString& text) {
    edit->setFocus();
    // Selects the old text, so the first character typed replaces it.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : text) {
        // Each character travels as the text of a key event with no known key, so characters found
        // on no keyboard, such as Japanese ones, can be typed too.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &release);
    }
}

void PasteOver(QWidget* edit, const QString& text) {
    // Replaces whatever the clipboard held. The edit then gets the text in one piece, where
    // TypeOver gives it character by character.
    QApplication::clipboard()->setText(text);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

std::vector<std::vector<std::string>> CellsOf(QWidget* window, int id) {
    auto* table = ControlAs<QTableWidget>(window, id);
    std::vector<std::vector<std::string>> rows;
    // A window without such a table gives no rows rather than a crash, and a cell that was never
    // filled reads as an empty text.
    for (int r = 0; table != nullptr && r < table->rowCount(); ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < table->columnCount(); ++c)
            row.push_back(table->item(r, c) ? ToSjis(table->item(r, c)->text()) : "");
        rows.push_back(row);
    }
    return rows;
}

void Click(CWnd& dialog, int id) {
    // Sends a real mouse click through Qt, so a disabled control does not react. The control must
    // exist.
    QTest::mouseClick(Control(dialog, id), Qt::LeftButton);
}
