/*
 * Builds a Qt window from a dialog template and turns what the user does in it into Windows
 * messages for the CWnd behind it. The template's controls and the created widgets share one
 * index, and the group, focus and mnemonic code all rely on that. Control events and commands
 * leave as WM_COMMAND, system menu choices and close requests as WM_SYSCOMMAND. A key pressed in a
 * control passes through the event filter first and reaches the window's own handler if nothing
 * took it. Close requests are only passed on to the dialog; the window goes away when Finish is
 * called.
 */
#include "framework/dialog_window.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include "framework/cmenu.h"
#include "framework/cwnd.h"
#include "framework/dialog_controls.h"
#include "framework/dialog_placement.h"
#include "framework/dialog_state.h"
#include "framework/frame_answer.h"
#include "framework/icon_handle.h"
#include "framework/menu_popup.h"
#include "framework/report_table.h"
#include "framework/system_menu.h"
#include "framework/template_controls.h"
#include "framework/text_codec.h"
#include "framework/window_states.h"
namespace {

bool IsArrowKey(int key) {
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

} // namespace

// The template is copied, but `run` is kept by reference, so it must outlive this window.
DialogWindow::DialogWindow(CWnd* dialog, const DialogState& run, const DialogTemplate& tmpl,
                           QWidget* owner)
    : QDialog(owner, DialogWindowFlags(tmpl, owner != nullptr)), m_wnd(dialog), m_run(run),
      m_template(tmpl) {
    setModal(true);
    const QFont font = TemplateFont(m_template);
    setFont(font);
    // The units come from the font just set, and the window size and the controls are both laid
    // out with them, so the font has to be settled first.
    m_units = ComputeBaseUnits(font);
    SetControlText(this, ToQString(m_template.caption != nullptr ? m_template.caption : ""));
    setFixedSize(MapDialogRect(m_units, 0, 0, m_template.cx, m_template.cy).size());

    if ((m_template.style & WS_MAXIMIZEBOX) == 0)
        RefuseSizeStates(this);
    InstallControlAccessibility();
    m_controls.reserve(m_template.controls.size());
    for (size_t i = 0; i < m_template.controls.size(); ++i) {
        const ControlTemplate& ctl = m_template.controls[i];
        QWidget* control =
            CreateTemplateControl(this, ctl, m_units, [this, i] { FocusGroupAfter(i); });
        // The filter lets the window see a control's keys before the control does, which arrow
        // movement and plain-letter mnemonics depend on.
        control->installEventFilter(this);
        // If the template marks several default buttons, the first one is taken.
        if (ctl.kind == ControlKind::DefPushButton && m_defaultButton == nullptr) {
            m_defaultButton = static_cast<QPushButton*>(control);
            m_defaultButton->setDefault(true);
        }
        m_controls.push_back(control);
    }
    // Grouping and labelling take the whole control list, so they wait until it is complete.
    // Notifications are connected last, so nothing changed while the controls are being set up
    // reaches the dialog.
    GroupRadioButtons(this, m_template, m_controls);
    LabelControls(m_template, m_controls);
    for (size_t i = 0; i < m_controls.size(); ++i)
        ConnectNotifications(m_controls[i], m_template.controls[i].id);

    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { Command(ID_HELP); });
    // The window's own menu from the keyboard: Alt+Space where the window manager leaves it to
    // the window, Shift+F10 and the Menu key (which the platform turns into a context-menu
    // request) as for any context menu.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::ALT | Qt::Key_Space), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
        auto* menu = new QShortcut(keys, this);
        connect(menu, &QShortcut::activated, this, [this] { OpenSystemMenuFromKeyboard(); });
    }
    auto* close = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), this);
    connect(close, &QShortcut::activated, this,
            [this] { m_wnd->Dispatch(WM_SYSCOMMAND, SC_CLOSE, 0); });
}

// Picks the one signal that matters for the widget's type; a control of another type, such as a
// static text, sends nothing. textChanged also fires when code sets the text, which is why Notify
// checks for a running exchange.
void DialogWindow::ConnectNotifications(QWidget* control, int id) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        connect(edit, &QLineEdit::textChanged, this, [this, id] { Notify(id, EN_CHANGE); });
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        connect(button, &QAbstractButton::clicked, this, [this, id] { Notify(id, BN_CLICKED); });
    } else if (IsReportTable(control)) {
        WhenRowOpened(control, [this, id] { Notify(id, TN_ROWOPENED); });
    }
}

void DialogWindow::Notify(int id, UINT code) {
    // While the dialog is exchanging data with its controls, the changes are its own and not the
    // user's, so they are dropped.
    if (m_run.exchanges > 0)
        return;
    // The id goes in the low word and the code in the high word: id 5 with code 2 gives
    // 0x00020005. The step through DWORD keeps a code of 0x8000 or more from being sign-extended
    // into a wider WPARAM.
    m_wnd->Dispatch(WM_COMMAND,
                    static_cast<WPARAM>(static_cast<DWORD>(
                        MAKELONG(static_cast<WORD>(id), static_cast<WORD>(code)))),
                    0);
}

// Sends the same message as a click on a button with this id, since BN_CLICKED is 0, whether or
// not the template has such a button. Unlike Notify, it is not silenced during an exchange.
void DialogWindow::Command(UINT id) {
    m_wnd->Dispatch(WM_COMMAND, static_cast<WPARAM>(MAKELONG(static_cast<WORD>(id), 0)), 0);
}

// Gives -1 for null, so the result of focusWidget() can be passed in unchecked, and also for a
// widget nested inside a control.
int DialogWindow::IndexOf(const QWidget* control) const {
    for (size_t i = 0; i < m_controls.size(); ++i) {
        if (m_controls[i] == control)
            return static_cast<int>(i);
    }
    return -1;
}

// Where several controls share an id, the first in template order is found.
int DialogWindow::IndexOfId(int id) const {
    for (size_t i = 0; i < m_template.controls.size(); ++i) {
        if (m_template.controls[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

// A group runs from a control with WS_GROUP up to the next one that has it. With the style on
// controls 0, 3 and 5, index 4 gives start 3 and end 5. Controls before the first WS_GROUP form a
// group from 0.
size_t DialogWindow::GroupStart(size_t index) const {
    while (index > 0 && (m_template.controls[index].style & WS_GROUP) == 0)
        --index;
    return index;
}

size_t DialogWindow::GroupEnd(size_t index) const {
    // Starting one further on keeps the control's own WS_GROUP from ending its group at once. The
    // result is one past the last member.
    size_t end = index + 1;
    while (end < m_controls.size() && (m_template.controls[end].style & WS_GROUP) == 0)
        ++end;
    return end;
}

// Collects from the control with this id onwards, not from the start of its group, and skips
// members that are not radio buttons. An unknown id gives an empty list.
std::vector<QAbstractButton*> DialogWindow::RadioGroup(int firstId) const {
    std::vector<QAbstractButton*> group;
    const int first = IndexOfId(firstId);
    if (first < 0)
        return group;
    const size_t end = GroupEnd(static_cast<size_t>(first));
    for (size_t i = static_cast<size_t>(first); i < end; ++i) {
        if (m_template.controls[i].kind == ControlKind::AutoRadioButton)
            group.push_back(static_cast<QAbstractButton*>(m_controls[i]));
    }
    return group;
}

bool DialogWindow::CanFocus(size_t index) const {
    const QWidget* control = m_controls[index];
    // isHidden, unlike isVisible, is false for a child whose window is not shown yet, so the first
    // focus can be chosen before the dialog appears.
    return TakesFocus(m_template.controls[index].kind) && control->isEnabled() &&
           !control->isHidden();
}

// Only one button of a radio group is in the tab chain: the checked one.
QWidget* DialogWindow::CheckedOrSelf(size_t index) const {
    if (m_template.controls[index].kind != ControlKind::AutoRadioButton)
        return m_controls[index];
    const size_t end = GroupEnd(index);
    for (size_t i = GroupStart(index); i < end; ++i) {
        if (m_template.controls[i].kind == ControlKind::AutoRadioButton && CanFocus(i) &&
            static_cast<QAbstractButton*>(m_controls[i])->isChecked())
            return m_controls[i];
    }
    // With no button checked, or the checked one disabled or hidden, the button asked for stands
    // for its group.
    return m_controls[index];
}

void DialogWindow::FocusFirstTabStop() {
    for (size_t i = 0; i < m_controls.size(); ++i) {
        if ((m_template.controls[i].style & WS_TABSTOP) != 0 && CanFocus(i)) {
            QWidget* target = CheckedOrSelf(i);
            target->setFocus(Qt::TabFocusReason);
            if (auto* edit = qobject_cast<QLineEdit*>(target))
                edit->selectAll();
            return;
        }
    }
}

// Replaces Qt's tab chain with template order: goes round the controls once, looking for a tab
// stop that can take the focus.
bool DialogWindow::focusNextPrevChild(bool next) {
    const size_t n = m_controls.size();
    if (n == 0)
        return false;
    const int current = IndexOf(focusWidget());
    // With no control focused, the start is chosen so that the first step lands on an end: of 5
    // controls, forward goes from 4 to 0 and backward from 0 to 4.
    size_t i = current < 0 ? (next ? n - 1 : 0) : static_cast<size_t>(current);
    for (size_t step = 0; step < n; ++step) {
        i = next ? (i + 1) % n : (i + n - 1) % n;
        if ((m_template.controls[i].style & WS_TABSTOP) == 0 || !CanFocus(i))
            continue;
        QWidget* target = CheckedOrSelf(i);
        // Several radio buttons of a group may be tab stops, yet each leads to the checked one.
        // Without this test Tab would keep landing on the button it is trying to leave.
        if (target == focusWidget())
            continue;
        target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return false;
}

// Moves with wrap-around inside the group, whether or not members are tab stops. In a group of
// controls 3 to 5, forward from 5 gives position (2 + 1) % 3 = 0, which is control 3. It takes at
// most count - 1 steps, so it does not come back to where it began.
void DialogWindow::MoveWithinGroup(size_t index, bool forward) {
    const size_t start = GroupStart(index);
    const size_t count = GroupEnd(index) - start;
    size_t i = index - start;
    for (size_t step = 0; step + 1 < count; ++step) {
        i = forward ? (i + 1) % count : (i + count - 1) % count;
        if (!CanFocus(start + i))
            continue;
        QWidget* target = m_controls[start + i];
        target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        // The click moves the check along with the focus and notifies the dialog; other controls
        // are only focused.
        if (m_template.controls[start + i].kind == ControlKind::AutoRadioButton)
            static_cast<QAbstractButton*>(target)->click();
        return;
    }
}

// Takes the first later control that can have the focus, even if it lies in another group, and
// does not wrap. If that is a radio button, the checked one of its group gets the focus.
void DialogWindow::FocusGroupAfter(size_t index) {
    for (size_t i = index + 1; i < m_controls.size(); ++i) {
        if (CanFocus(i)) {
            CheckedOrSelf(i)->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}

// A mnemonic typed without Alt while the focus is on a control that takes no characters.
bool DialogWindow::DoMnemonic(QChar key) {
    const QChar wanted = key.toLower();
    const size_t n = m_controls.size();
    const int current = IndexOf(focusWidget());
    for (size_t step = 1; step <= n; ++step) {
        // The search begins after the focused control and tries that one last: with 5 controls and
        // 3 focused, the order is 4, 0, 1, 2, 3. Without a focused control, -1 converted to size_t
        // wraps on adding 1, so the search starts at 0.
        const size_t i = (static_cast<size_t>(current < 0 ? -1 : current) + step) % n;
        const ControlTemplate& ctl = m_template.controls[i];
        // An edit's text is content and not a label, and under SS_NOPREFIX an ampersand is an
        // ordinary character, so neither can hold a mnemonic.
        if (ctl.kind == ControlKind::Edit || ctl.kind == ControlKind::Icon ||
            (ctl.kind == ControlKind::StaticText && (ctl.style & SS_NOPREFIX) != 0))
            continue;
        QWidget* control = m_controls[i];
        if (!control->isEnabled() || control->isHidden() ||
            MnemonicOf(ControlText(control)) != wanted)
            continue;
        // Labels and group boxes hand the focus on to what follows them. A static text also clicks
        // a button it leads to; a group box does not, so its mnemonic leaves the radio buttons'
        // check alone.
        if (ctl.kind == ControlKind::StaticText || ctl.kind == ControlKind::GroupBox) {
            FocusGroupAfter(i);
            if (auto* button = qobject_cast<QAbstractButton*>(focusWidget());
                button != nullptr && ctl.kind == ControlKind::StaticText)
                button->click();
        } else {
            // A radio button takes the focus with its check; a push button is only clicked.
            if (ctl.kind == ControlKind::AutoRadioButton)
                control->setFocus(Qt::ShortcutFocusReason);
            static_cast<QAbstractButton*>(control)->click();
        }
        return true;
    }
    return false;
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
    // A control with a menu of its own, an edit, keeps it for the mouse; from the keyboard the
    // window's menu comes first, since nothing else leads to it.
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard &&
        IndexOf(qobject_cast<QWidget*>(watched)) >= 0) {
        OpenSystemMenuFromKeyboard();
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const int index = IndexOf(qobject_cast<QWidget*>(watched));
    // Edits and tables keep their keys: the arrows move within them.
    if (index < 0 || m_template.controls[static_cast<size_t>(index)].kind == ControlKind::Edit ||
        m_template.controls[static_cast<size_t>(index)].kind == ControlKind::ReportTable)
        return QDialog::eventFilter(watched, event);
    // Keys from the numeric keypad carry an extra modifier, which would otherwise make them look
    // like modified keys.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (IsArrowKey(key->key()) && mods == Qt::NoModifier) {
        // Right and Down go forward, Left and Up back. The key is consumed even when no other
        // member can take the focus, so the control does not act on it too.
        MoveWithinGroup(static_cast<size_t>(index),
                        key->key() == Qt::Key_Right || key->key() == Qt::Key_Down);
        return true;
    }
    // Space is neither letter nor digit, so it still reaches a button and presses it. A character
    // that matches no mnemonic also goes on to the control.
    if ((mods == Qt::NoModifier || mods == Qt::ShiftModifier) && key->text().size() == 1 &&
        key->text()[0].isLetterOrNumber())
        return DoMnemonic(key->text()[0]);
    return QDialog::eventFilter(watched, event);
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        mods == Qt::NoModifier) {
        // A focused push button comes before the default one. If neither can be clicked, the
        // dialog still gets IDOK.
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget());
            focused != nullptr && IndexOf(focused) >= 0 && focused->isEnabled())
            focused->click();
        else if (m_defaultButton != nullptr && m_defaultButton->isEnabled())
            m_defaultButton->click();
        else
            Command(IDOK);
        return;
    }
    if (event->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        Command(IDCANCEL);
        return;
    }
    // Goes past QDialog's handler, which has its own treatment of Enter and Escape; both are
    // settled above.
    QWidget::keyPressEvent(event);
}

void DialogWindow::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() == QContextMenuEvent::Keyboard)
        OpenSystemMenuFromKeyboard();
    else
        OpenSystemMenu(event->globalPos());
}

void DialogWindow::OpenSystemMenuFromKeyboard() {
    OpenSystemMenu(mapToGlobal(QPoint(0, 0)));
}

void DialogWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Waiting for the first show lets items added to the system menu before then get their
    // shortcuts. The flag matters on a later show: two shortcuts on the same keys are ambiguous to
    // Qt, and neither would be activated.
    if (!m_menuShortcuts) {
        InstallMenuShortcuts();
        m_menuShortcuts = true;
    }
}

// An item that the dialog added to its system menu with a shortcut after a tab ("...\tCtrl+R")
// is also reached by those keys, as the menu shows.
void DialogWindow::InstallMenuShortcuts() {
    const CMenu* menu = m_wnd->GetSystemMenu(FALSE);
    if (menu == nullptr)
        return;
    for (const CMenu::Item& item : menu->Items()) {
        const size_t tab = item.text.find('\t');
        // The standard items' keys (Alt+F4) are the window's own already.
        if ((item.flags & MF_SEPARATOR) != 0 || tab == std::string::npos || item.id >= SC_SIZE)
            continue;
        // For "Reset\tCtrl+R" this parses "Ctrl+R". PortableText reads the key names the same way
        // in every user language.
        const QKeySequence keys = QKeySequence::fromString(ToQString(item.text.substr(tab + 1)),
                                                           QKeySequence::PortableText);
        if (keys.isEmpty())
            continue;
        auto* shortcut = new QShortcut(keys, this);
        const UINT id = item.id;
        connect(shortcut, &QShortcut::activated, this, [this, id] {
            // The menu is fetched again on each use, so an item greyed since the shortcut was made
            // does nothing.
            const CMenu* current = m_wnd->GetSystemMenu(FALSE);
            if (current != nullptr &&
                (current->GetMenuState(id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0)
                m_wnd->Dispatch(WM_SYSCOMMAND, id, 0);
        });
    }
}

void DialogWindow::OpenSystemMenu(const QPoint& globalPos) {
    CMenu* menu = m_wnd->GetSystemMenu(FALSE);
    // The standard items' states are set before WM_INITMENUPOPUP, so the dialog's handler has the
    // last word before the menu appears. The TRUE in the high word marks it as a window menu.
    UpdateSystemMenuStates(menu, m_template.style, isMinimized());
    m_wnd->Dispatch(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELONG(0, TRUE));
    if (const UINT chosen = TrackMenuPopup(*menu, this, globalPos); chosen != 0)
        m_wnd->Dispatch(WM_SYSCOMMAND, chosen, 0);
}

void DialogWindow::paintEvent(QPaintEvent* event) {
    // Qt allows painting on a widget only during its paint event, so the dialog's own painting has
    // to be started from here.
    m_wnd->DispatchPaint();
    QDialog::paintEvent(event);
}

void DialogWindow::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // The same event also arrives on restoring or maximising, hence the second test.
    if (event->type() != QEvent::WindowStateChange || !isMinimized())
        return;
    // The window manager draws a minimised window from its icon; the drag icon stands in when
    // the dialog gave none.
    if (m_wnd->GetIcon(TRUE) == nullptr) {
        const auto icon = reinterpret_cast<HICON>(m_wnd->Dispatch(WM_QUERYDRAGICON, 0, 0));
        if (const IconHandle* handle = IconFromHandle(icon))
            setWindowIcon(handle->icon);
    }
}

void DialogWindow::closeEvent(QCloseEvent* event) {
    // A close event during Finish belongs to the closing itself and goes through. Otherwise the
    // window stays open and the dialog is asked by SC_CLOSE, the same path as Alt+F4.
    if (m_finishing) {
        event->accept();
        return;
    }
    event->ignore();
    m_wnd->Dispatch(WM_SYSCOMMAND, SC_CLOSE, 0);
}

// Qt's own ways of ending a dialog, this one and accept, become commands, so the dialog's handlers
// decide whether it ends.
void DialogWindow::reject() {
    Command(IDCANCEL);
}

void DialogWindow::accept() {
    Command(IDOK);
}

void DialogWindow::Finish(int result) {
    // On Wayland the wait below runs an event loop, in which a second Finish could arrive; it is
    // ignored and the first result stands.
    if (m_finishing)
        return;
    m_finishing = true;
    // QDialog::done is named explicitly, so it does the closing directly and does not come back
    // through a command. A window that is not visible has nothing to close, and the result is not
    // passed to QDialog.
    if (isVisible())
        CloseOnceFrameAnswered(this, [this, result] { QDialog::done(result); });
    m_finishing = false;
}

void DialogWindow::PlaceOnScreen() {
    PlaceDialog(this, m_template, m_units);
}
