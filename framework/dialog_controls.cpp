/*
 * Makes Qt widgets keep captions, check radio buttons and answer screen readers the way the
 * platform's controls do. SetControlText stores the raw caption in a property and shows a form
 * that suits the widget; ControlText reads the raw one back, so the "&" marks survive the round
 * trip. SetNoPrefix and a label's buddy must be set before the text, because they are consulted
 * only while it is written. InstallControlAccessibility registers a factory that picks an
 * interface by the object's class.
 */
#include "framework/dialog_controls.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>

namespace {

const char kRawText[] = "dialtallyText";
const char kNoPrefix[] = "dialtallyNoPrefix";

// Qt's own interface shows a button that is not auto-exclusive as a check box, and its toggle
// action unchecks a checked radio button without telling the dialog.
class AccessibleRadioButton : public QAccessibleWidget {
public:
    explicit AccessibleRadioButton(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::RadioButton) {}

    // A name set on the widget itself wins and comes from the base; otherwise a caption "&Day" is
    // read as "Day".
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return StripMnemonic(button()->text());
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isChecked();
        return s;
    }

    QStringList actionNames() const override {
        QStringList names;
        if (widget()->isEnabled())
            names << toggleAction();
        return names + QAccessibleWidget::actionNames();
    }

    // Both actions click rather than set the state, so the clicked signal reaches the dialog and a
    // checked button in an exclusive group stays checked. On a disabled button they do nothing.
    void doAction(const QString& action) override {
        if (action == toggleAction() || action == pressAction()) {
            if (widget()->isEnabled())
                button()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    // The cast holds because the factory creates this interface for an AutoRadioButton only.
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

// Qt's own interfaces of a dialog and a message box leave out whether it is modal, which a screen
// reader tells.
class AccessibleDialog : public QAccessibleWidget {
public:
    explicit AccessibleDialog(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Dialog) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.modal = widget()->isModal();
        return s;
    }
};

// A message box reads as Qt's own interface reads it (an alert named by its caption, whose value
// is its message), and says that it is modal.
class AccessibleMessageBox : public AccessibleDialog {
public:
    explicit AccessibleMessageBox(QMessageBox* box) : AccessibleDialog(box) {}

    QAccessible::Role role() const override { return QAccessible::AlertMessage; }

    QString text(QAccessible::Text t) const override {
        const auto* box = static_cast<QMessageBox*>(widget());
        if (t == QAccessible::Name && box->accessibleName().isEmpty())
            return box->windowTitle();
        if (t == QAccessible::Value)
            return box->text();
        if (t == QAccessible::Help)
            return box->informativeText();
        return AccessibleDialog::text(t);
    }
};

// AutoRadioButton and IconControl declare no Q_OBJECT, so only dynamic_cast can tell them from
// their Qt base classes. A null result leaves the object to Qt's other interfaces.
QAccessibleInterface* ControlAccessibility(const QString&, QObject* object) {
    if (auto* radio = dynamic_cast<AutoRadioButton*>(object))
        return new AccessibleRadioButton(radio);
    // The icon is drawn rather than held as the label's picture, by which Qt would know it.
    if (auto* icon = dynamic_cast<IconControl*>(object))
        return new QAccessibleWidget(icon, QAccessible::Graphic);
    // A message box is a QDialog too, so this test must come before the dialog's, or the box would
    // lose its alert role and its message.
    if (auto* box = qobject_cast<QMessageBox*>(object))
        return new AccessibleMessageBox(box);
    auto* dialog = qobject_cast<QDialog*>(object);
    if (dialog != nullptr && dialog->isWindow())
        return new AccessibleDialog(dialog);
    return nullptr;
}

} // namespace

void InstallControlAccessibility() {
    // A local static is initialised once, so later calls do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(ControlAccessibility);
        return true;
    }();
    (void)installed;
}

void CheckRadioIndex(const std::vector<QAbstractButton*>& group, int index) {
    if (index >= 0 && static_cast<size_t>(index) < group.size()) {
        // Checked while the group is exclusive, so that the group knows which one it holds.
        group[static_cast<size_t>(index)]->setChecked(true);
        return;
    }
    // Reached for -1, which DDX_Radio stores when nothing is checked. An exclusive QButtonGroup
    // keeps its checked button checked, so exclusivity is lifted while all are cleared and then
    // restored. The first button's group stands for all of them, so they must share one.
    QButtonGroup* exclusive = group.empty() ? nullptr : group.front()->group();
    if (exclusive != nullptr)
        exclusive->setExclusive(false);
    for (QAbstractButton* button : group)
        button->setChecked(false);
    if (exclusive != nullptr)
        exclusive->setExclusive(true);
}

QString StripMnemonic(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    // A mark is stepped over and the character after it is taken as it is, even a second "&":
    // "A&&B(&C)" becomes "A&B(C)". A mark at the very end has nothing to announce and is dropped.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        else if (text[i] == u'&')
            continue;
        shown += text[i];
    }
    return shown;
}

// The first real mark wins. The loop stops one short of the end, so an empty text or a trailing
// "&" gives the null character.
QChar MnemonicOf(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] != u'&')
            return text[i + 1].toLower();
        // Passes the second half of "&&"; without this, "&&C" would wrongly yield c.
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
    // Kept for every control but an edit, whose text is its content and has no marks to lose.
    control->setProperty(kRawText, text);
    if (auto* label = qobject_cast<QLabel*>(control)) {
        // QLabel treats "&" as a mnemonic mark only when it has a buddy. With one it gets the raw
        // text; without one it would show the mark, so the mark is stripped unless the control
        // asks for it.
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
    // A window titled without SetControlText has no raw caption, so its title answers. Any other
    // control without one gives an empty string.
    if (control->isWindow() && !control->property(kRawText).isValid())
        return control->windowTitle();
    return control->property(kRawText).toString();
}

// Qt clicks a button on its mnemonic but leaves the focus where it was, so the focus is moved here
// before the base handles the click.
bool AutoRadioButton::event(QEvent* event) {
    if (event->type() == QEvent::Shortcut && isEnabled())
        setFocus(Qt::ShortcutFocusReason);
    return QRadioButton::event(event);
}

// onMnemonic must hold a function, since calling an empty one throws.
TemplateGroupBox::TemplateGroupBox(QWidget* parent, std::function<void()> onMnemonic)
    : QGroupBox(parent), m_onMnemonic(std::move(onMnemonic)) {}

// Replaces QGroupBox's own handling, which would look for a child to focus, while the framed
// controls are siblings.
bool TemplateGroupBox::event(QEvent* event) {
    if (event->type() == QEvent::Shortcut) {
        m_onMnemonic();
        return true;
    }
    return QGroupBox::event(event);
}

IconControl::IconControl(QWidget* parent, QIcon icon) : QLabel(parent), m_icon(std::move(icon)) {}

// The base is not called, so no label text is drawn. An icon smaller than the control sits in its
// top left corner.
void IconControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_icon.paint(&painter, rect(), Qt::AlignLeft | Qt::AlignTop);
}
