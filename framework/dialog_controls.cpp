#include "framework/dialog_controls.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

const char kRawText[] = "dialtallyText";
const char kNoPrefix[] = "dialtallyNoPrefix";

} // namespace

QString StripMnemonic(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        else if (text[i] == u'&')
            continue;
        shown += text[i];
    }
    return shown;
}

QChar MnemonicOf(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] != u'&')
            return text[i + 1].toLower();
        ++i;
    }
    return QChar();
}

void SetNoPrefix(QWidget* control, bool noPrefix) {
    control->setProperty(kNoPrefix, noPrefix);
}

void SetControlText(QWidget* control, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
        return;
    }
    control->setProperty(kRawText, text);
    if (auto* label = qobject_cast<QLabel*>(control)) {
        if (control->property(kNoPrefix).toBool())
            label->setText(text);
        else if (label->buddy() != nullptr)
            label->setText(text);
        else
            label->setText(StripMnemonic(text));
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else if (auto* box = qobject_cast<QGroupBox*>(control)) {
        box->setTitle(text);
    } else if (control->isWindow()) {
        control->setWindowTitle(text);
    }
}

QString ControlText(const QWidget* control) {
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (control->isWindow() && !control->property(kRawText).isValid())
        return control->windowTitle();
    return control->property(kRawText).toString();
}

void AutoRadioButton::nextCheckState() {
    setChecked(true);
}

bool AutoRadioButton::event(QEvent* event) {
    if (event->type() == QEvent::Shortcut && isEnabled())
        setFocus(Qt::ShortcutFocusReason);
    return QRadioButton::event(event);
}

TemplateGroupBox::TemplateGroupBox(QWidget* parent, std::function<void()> onMnemonic)
    : QGroupBox(parent), m_onMnemonic(std::move(onMnemonic)) {}

bool TemplateGroupBox::event(QEvent* event) {
    if (event->type() == QEvent::Shortcut) {
        m_onMnemonic();
        return true;
    }
    return QGroupBox::event(event);
}
