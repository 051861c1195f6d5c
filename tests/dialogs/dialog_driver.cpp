/*
 * Lets a test act on windows whose modal loop blocks the caller. RunModal queues the test body on
 * a timer before it enters DoModal, so the body runs inside the dialog's own event loop. From
 * there AnswerModal performs an action that may block in a second modal window, while a polling
 * timer finds that window and hands it to the answer. AnswerBox builds on it to read a message box
 * and dismiss it. EnsureApplication has to run before any of this.
 */
#include "dialog_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "dialogs/dialog_resources.h"
#include "framework/cdialog.h"
#include "framework/cwinapp.h"
#include "framework/win_main.h"
#include "support/sjis.h"

void EnsureApplication() {
    // QApplication keeps a reference to argc and uses argv for as long as it lives, hence the
    // statics.
    static int argc = 1;
    static char name[] = "dialog_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        new QApplication(argc, argv);
        AfxWinInit();
    }
    AfxSetResources(DialogResources());
}

QWidget* Control(CWnd& dialog, int id) {
    CWnd* item = dialog.GetDlgItem(id);
    return item ? item->GetWidget() : nullptr;
}

std::string TextOf(CWnd& dialog, int id) {
    std::string text;
    dialog.GetDlgItem(id)->GetWindowText(text);
    return text;
}

std::string ToSjis(const QString& text) {
    return Sjis(text.toUtf8().constData());
}

QString FromUtf8(const char8_t* text) {
    return QString::fromUtf8(reinterpret_cast<const char*>(text));
}

int RunModal(CDialog& dialog, const std::function<void()>& whileOpen) {
    QTimer::singleShot(0, [&dialog, whileOpen] {
        if (!QTest::qWaitForWindowActive(dialog.GetWidget()))
            ADD_FAILURE() << "the dialog did not become active";
        whileOpen();
        // A body that returned early, for example through a failed ASSERT, would otherwise leave
        // DoModal waiting.
        if (QWidget* window = dialog.GetWidget(); window && window->isVisible()) {
            ADD_FAILURE() << "the dialog was left open";
            dialog.EndDialog(IDCANCEL);
        }
    });
    return dialog.DoModal();
}

bool AnswerModal(const std::function<void()>& action, const std::function<void(QWidget*)>& answer) {
    // The dialog already open is itself modal, so the poll needs it to tell the new window apart.
    QPointer<QWidget> before = QApplication::activeModalWidget();
    QPointer<QWidget> active = QApplication::activeWindow();
    bool opened = false;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != before) {
            poll.stop();
            opened = true;
            if (!QTest::qWaitForWindowActive(modal))
                ADD_FAILURE() << "the modal window did not become active";
            answer(modal);
            // A window still open here would keep the action blocked in that window's event loop.
            if (QApplication::activeModalWidget() == modal) {
                ADD_FAILURE() << "the modal window was left open";
                modal->close();
            }
        } else if (clock.elapsed() > 5000) {
            poll.stop();
        }
    });
    poll.start();
    action();
    poll.stop();
    // A window manager activates the window below again; the offscreen platform has none.
    if (opened && active)
        active->activateWindow();
    if (opened && active && !QTest::qWaitForWindowActive(active))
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
        if (buttons.size() != 1)
            ADD_FAILURE() << "the box has " << buttons.size() << " buttons";
        if (buttons.isEmpty())
            box->accept();
        else
            buttons.first()->click();
    });
    // A modal window of another kind leaves the text empty and so counts as not shown.
    seen.shown = opened && !seen.text.empty();
    // Read once AnswerModal has activated the window below again, so it is where the focus came
    // back to.
    seen.focusAfter = Focused();
    return seen;
}

QWidget* Focused() {
    return QApplication::focusWidget();
}
