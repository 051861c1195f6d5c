#pragma once

#include <QGroupBox>
#include <QRadioButton>
#include <QString>
#include <functional>

class QWidget;

// The caption without its mnemonic marks: "&L" shows L, "&&" shows &.
QString StripMnemonic(const QString& text);
// The lower-case mnemonic character of a caption, or a null QChar.
QChar MnemonicOf(const QString& text);

// A control's text as the platform keeps it (with its "&" marks) and as it shows it.
void SetControlText(QWidget* control, const QString& text);
QString ControlText(const QWidget* control);
// Statics that show "&" as it is.
void SetNoPrefix(QWidget* control, bool noPrefix);

// A radio button that a click checks and never clears; the dialog clears the rest of its group.
class AutoRadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    void nextCheckState() override;
    bool event(QEvent* event) override;
};

// A group box whose mnemonic moves the focus into the group that it frames, which in a template
// is made of its following siblings rather than of children.
class TemplateGroupBox : public QGroupBox {
public:
    TemplateGroupBox(QWidget* parent, std::function<void()> onMnemonic);

protected:
    bool event(QEvent* event) override;

private:
    std::function<void()> m_onMnemonic;
};
