#include "framework/message_box.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>
#include <QShortcut>

#include "framework/cwinthread.h"
#include "framework/cwnd.h"
#include "framework/frame_answer.h"
#include "framework/modal_owner.h"
#include "framework/text_codec.h"
#include "framework/window_states.h"

namespace {

class MessageBoxWindow : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

    void done(int result) override {
        CloseOnceFrameAnswered(this, [this, result] { QMessageBox::done(result); });
    }
};

QMessageBox::Icon IconFor(UINT type) {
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

} // namespace

int AfxShowMessageBox(const std::string& text, const char* caption, UINT type) {
    if (qApp == nullptr)
        return IDOK;
    const char* title = caption != nullptr ? caption : AfxGetAppName();
    QWidget* owner = ModalOwner(nullptr);
    if (owner == nullptr)
        owner = QApplication::activeWindow();
    MessageBoxWindow box(IconFor(type), ToQString(title != nullptr ? title : ""), ToQString(text),
                         QMessageBox::Ok, owner);
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    RefuseSizeStates(&box);
    // Ctrl+C copies the whole box in the layout that users of the platform paste into reports.
    auto* copy = new QShortcut(QKeySequence::Copy, &box);
    QObject::connect(copy, &QShortcut::activated, &box, [&box] {
        const QString rule = QStringLiteral("---------------------------\n");
        QGuiApplication::clipboard()->setText(rule + box.windowTitle() + u'\n' + rule + box.text() +
                                              u'\n' + rule + QStringLiteral("OK\n") + rule);
    });
    // A box shown during a long command still takes the pointer with the normal cursor.
    const bool busy = QGuiApplication::overrideCursor() != nullptr;
    if (busy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    box.exec();
    ReactivateOwner(owner);
    if (busy)
        QGuiApplication::restoreOverrideCursor();
    return IDOK;
}

int AfxMessageBox(const std::string& text, UINT type, UINT) {
    return AfxShowMessageBox(text, nullptr, type);
}

int CWnd::MessageBox(const std::string& text, const char* caption, UINT type) {
    return AfxShowMessageBox(text, caption, type);
}
