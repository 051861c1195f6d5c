#include "framework/input_method.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QWidget>

#include "framework/cwnd.h"

void DisableInputMethod(CWnd* edit) {
    QWidget* widget = edit != nullptr ? edit->GetWidget() : nullptr;
    if (widget == nullptr)
        return;
    widget->setAttribute(Qt::WA_InputMethodEnabled, false);
    // For an on-screen keyboard, which shows no input method but still reads the hints.
    widget->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhPreferLatin |
                                Qt::ImhNoPredictiveText);
    if (widget->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
}
