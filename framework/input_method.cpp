#include "framework/input_method.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodQueryEvent>
#include <QWidget>

#include "framework/cwnd.h"

namespace {

// A line edit tells the input method that it takes input whatever its attributes say, so the
// edit's answer to that one question is replaced.
class InputMethodOff : public QObject {
public:
    explicit InputMethodOff(QWidget* edit) : QObject(edit) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::InputMethodQuery)
            return false;
        auto* query = static_cast<QInputMethodQueryEvent*>(event);
        auto* edit = static_cast<QWidget*>(watched);
        for (int bit = 0; bit < 32; ++bit) {
            const auto asked =
                static_cast<Qt::InputMethodQuery>(query->queries().toInt() & (1 << bit));
            if (asked != 0)
                query->setValue(asked, asked == Qt::ImEnabled ? QVariant(false)
                                                              : edit->inputMethodQuery(asked));
        }
        query->accept();
        return true;
    }
};

} // namespace

void DisableInputMethod(CWnd* edit) {
    QWidget* widget = edit != nullptr ? edit->GetWidget() : nullptr;
    if (widget == nullptr)
        return;
    widget->setAttribute(Qt::WA_InputMethodEnabled, false);
    // For an on-screen keyboard, which shows no input method but still reads the hints.
    widget->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhPreferLatin |
                                Qt::ImhNoPredictiveText);
    widget->installEventFilter(new InputMethodOff(widget));
    if (widget->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
}
