#pragma once

#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QRadioButton>
#include <QString>
#include <functional>
#include <vector>

class QAbstractButton;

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

// A radio button of a template. The dialog puts the buttons of each template group into an
// exclusive QButtonGroup, so that a click never clears the checked one and every way of checking
// a button, the accessibility interface's included, clears the rest of its group.
class AutoRadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    bool event(QEvent* event) override;
};

// Assistive technologies see AutoRadioButton as a radio button whose action clicks it, just as
// the mouse, the space bar and its mnemonic do. Safe to call more than once.
void InstallControlAccessibility();

// Checks the button with this index and clears the others; an index outside the group clears
// them all, which an exclusive group would otherwise refuse.
void CheckRadioIndex(const std::vector<QAbstractButton*>& group, int index);

// An icon control: the icon drawn at the control's device pixel ratio whenever it paints, so it
// stays sharp on every screen.
class IconControl : public QLabel {
public:
    IconControl(QWidget* parent, QIcon icon);
    const QIcon& Icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_icon;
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
