/*
 * Shows the program's modal message boxes as QMessageBox windows, turning a type value into an
 * icon, a set of buttons and an answer. AfxMessageBox and CWnd::MessageBox both lead to
 * AfxShowMessageBox, which builds the box on its stack, waits in exec() until it closes and finds
 * the clicked button's id by its place in the list from ButtonsFor. Closing passes through
 * CloseOnceFrameAnswered first.
 */
#include "framework/message_box.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <vector>

#include "framework/cwinthread.h"
#include "framework/cwnd.h"
#include "framework/frame_answer.h"
#include "framework/modal_owner.h"
#include "framework/text_codec.h"
#include "framework/window_states.h"
#include "platform/sjis_text.h"

namespace {

class MessageBoxWindow : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

    // The base call hides the window, so it is the part that has to wait. The helper returns only
    // after running it, so the captured `this` is still alive then.
    void done(int result) override {
        CloseOnceFrameAnswered(this, [this, result] { QMessageBox::done(result); });
    }
};

QMessageBox::Icon IconFor(UINT type) {
    // The icon is one number in bits 4 to 7, not a set of flags, so it is compared whole: 0x25
    // gives 0x20, the question icon, whatever the button bits say.
    switch (type & 0xF0) {
    case MB_ICONSTOP:
        return QMessageBox::Critical;
    case 0x20:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

constexpr UINT kButtonsMask = 0x0F;

// The buttons in the platform's order and with its texts, the first the default; pressing one
// gives its id.
struct BoxButton {
    const char* text;
    QMessageBox::ButtonRole role;
    int id;
};

// Any button number but MB_RETRYCANCEL gives a lone OK. The list is never empty, which the
// caller's front() and back() rely on.
std::vector<BoxButton> ButtonsFor(UINT type) {
    if ((type & kButtonsMask) == MB_RETRYCANCEL)
        return {{SjisText<u8"再試行(&R)">, QMessageBox::AcceptRole, IDRETRY},
                {SjisText<u8"キャンセル">, QMessageBox::RejectRole, IDCANCEL}};
    return {{"OK", QMessageBox::AcceptRole, IDOK}};
}

} // namespace

int AfxShowMessageBox(const std::string& text, const char* caption, UINT type) {
    // No widget can be made without a QApplication, so the call answers IDOK unseen, whatever
    // buttons were asked for.
    if (qApp == nullptr)
        return IDOK;
    const char* title = caption != nullptr ? caption : AfxGetAppName();
    QWidget* owner = ModalOwner(nullptr);
    if (owner == nullptr)
        owner = QApplication::activeWindow();
    MessageBoxWindow box(IconFor(type), ToQString(title != nullptr ? title : ""), ToQString(text),
                         QMessageBox::NoButton, owner);
    const std::vector<BoxButton> buttons = ButtonsFor(type);
    // Runs parallel to `buttons`: the same index gives the widget here and its id there.
    std::vector<QPushButton*> shown;
    for (const BoxButton& b : buttons)
        shown.push_back(box.addButton(ToQString(b.text), b.role));
    box.setDefaultButton(shown.front());
    // Escape and the close box answer as the last button does: OK, or Cancel.
    box.setEscapeButton(shown.back());
    box.setWindowModality(Qt::ApplicationModal);
    // Left to itself, Qt guesses from the content whether a text is HTML; a message holding tags
    // must appear as written.
    box.setTextFormat(Qt::PlainText);
    RefuseSizeStates(&box);
    // Ctrl+C copies the whole box in the layout that users of the platform paste into reports.
    auto* copy = new QShortcut(QKeySequence::Copy, &box);
    QObject::connect(copy, &QShortcut::activated, &box, [&box, &shown] {
        const QString rule = QStringLiteral("---------------------------\n");
        QStringList names;
        for (const QAbstractButton* button : shown)
            names.append(QString(button->text()).remove(u'&'));
        QGuiApplication::clipboard()->setText(rule + box.windowTitle() + u'\n' + rule + box.text() +
                                              u'\n' + rule + names.join(QStringLiteral("   ")) +
                                              u'\n' + rule);
    });
    // A box shown during a long command still takes the pointer with the normal cursor.
    const bool busy = QGuiApplication::overrideCursor() != nullptr;
    // Override cursors form a stack: the arrow goes on top of the busy cursor, and exactly that
    // one is taken off after the box closes.
    if (busy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    box.exec();
    ReactivateOwner(owner);
    if (busy)
        QGuiApplication::restoreOverrideCursor();
    for (size_t i = 0; i < shown.size(); ++i) {
        if (box.clickedButton() == shown[i])
            return buttons[i].id;
    }
    // Reached when the box closed without a click on one of its buttons; it answers as Escape
    // does.
    return buttons.back().id;
}

int AfxMessageBox(const std::string& text, UINT type, UINT) {
    return AfxShowMessageBox(text, nullptr, type);
}

int CWnd::MessageBox(const std::string& text, const char* caption, UINT type) {
    return AfxShowMessageBox(text, caption, type);
}
