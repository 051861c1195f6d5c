/*
 * Gives a Qt widget the behaviour of a platform window. Messages enter through Dispatch, which
 * tries the message table first and falls back to the virtual DefWindowProc, where the default
 * action is carried out with Qt calls. The widget is not owned: Attach and Detach only set a
 * guarded pointer, and methods that need a widget do nothing or return an empty value without one.
 * Painting works only between DispatchPaint's setting and clearing of a flag.
 */
#include "framework/cwnd.h"

#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <map>

#include "framework/cmenu.h"
#include "framework/device_context.h"
#include "framework/dialog_controls.h"
#include "framework/gdi.h"
#include "framework/icon_handle.h"
#include "framework/system_menu.h"
#include "framework/text_codec.h"

// What a CWnd keeps beside its widget.
struct WndState {
    // Becomes null by itself when Qt deletes the widget, which the null checks in the methods rely
    // on.
    QPointer<QWidget> widget;
    // Wrappers made by GetDlgItem, owned here and kept by control id so that repeated calls return
    // the same object.
    std::map<int, std::unique_ptr<CWnd>> children;
    std::unique_ptr<CMenu> systemMenu;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    bool inPaintEvent = false;
    QPainter* painter = nullptr;
    // The message being handled, kept so that Default can pass it on without the handler naming
    // its parameters.
    UINT currentMessage = 0;
    WPARAM currentWParam = 0;
    LPARAM currentLParam = 0;
};

CWnd::CWnd() : m_state(std::make_unique<WndState>()) {}

CWnd::~CWnd() = default;

QWidget* CWnd::GetWidget() const {
    return m_state->widget;
}

void CWnd::Attach(QWidget* widget) {
    Detach();
    m_state->widget = widget;
}

void CWnd::Detach() {
    // Pointers that GetDlgItem returned are invalid from here on.
    m_state->children.clear();
    m_state->widget = nullptr;
}

CWnd* CWnd::GetDlgItem(int id) const {
    QWidget* widget = m_state->widget;
    if (widget == nullptr)
        return nullptr;
    // A control's object name is its id in decimal, so id 1100 is found as "1100". Controls nested
    // deeper than one level are not found.
    auto* control = widget->findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
    if (control == nullptr)
        return nullptr;
    std::unique_ptr<CWnd>& child = m_state->children[id];
    if (child == nullptr)
        child = std::make_unique<CWnd>();
    // The widget behind an id may have been replaced or deleted since the wrapper was made; the
    // wrapper then moves to the present one.
    if (child->GetWidget() != control)
        child->Attach(control);
    return child.get();
}

CWnd* CWnd::SetFocus() {
    if (m_state->widget != nullptr)
        m_state->widget->setFocus(Qt::OtherFocusReason);
    // The window that had the focus before is not reported.
    return nullptr;
}

LRESULT CWnd::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    // Handlers can send further messages to the same window, as SC_CLOSE leads to WM_CLOSE.
    // Without restoring the saved values, Default in the outer handler would pass on the inner
    // message.
    const UINT savedMessage = m_state->currentMessage;
    const WPARAM savedWParam = m_state->currentWParam;
    const LPARAM savedLParam = m_state->currentLParam;
    m_state->currentMessage = message;
    m_state->currentWParam = wParam;
    m_state->currentLParam = lParam;
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    m_state->currentMessage = savedMessage;
    m_state->currentWParam = savedWParam;
    m_state->currentLParam = savedLParam;
    return result;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return Dispatch(message, wParam, lParam);
}

LRESULT CWnd::Default() {
    return DefWindowProc(m_state->currentMessage, m_state->currentWParam, m_state->currentLParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    QWidget* widget = m_state->widget;
    if (widget == nullptr)
        return 0;
    switch (message) {
    case EM_SETSEL:
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            // The detour through a signed integer of pointer width turns a WPARAM of all one bits
            // back into -1.
            const auto start = static_cast<int>(static_cast<std::intptr_t>(wParam));
            const auto end = static_cast<int>(lParam);
            if (start == -1) {
                edit->deselect();
            } else if (start == 0 && end == -1) {
                edit->selectAll();
            } else {
                // Offsets count Shift_JIS bytes, while the line edit counts UTF-16 units. In "あbc"
                // the first character takes two bytes, so offsets 2 and 3 become positions 1 and
                // 2, and "b" is selected. A negative end means the end of the text, and reversed
                // offsets are swapped because the length must not be negative.
                const std::string text = FromQString(edit->text());
                const int length = static_cast<int>(edit->text().size());
                int from = SjisOffsetToPosition(text, start);
                int to = end < 0 ? length : SjisOffsetToPosition(text, end);
                if (from > to)
                    std::swap(from, to);
                edit->setSelection(from, to - from);
            }
        }
        return 0;
    case EM_SCROLLCARET:
        // The line edit keeps its caret in view by itself.
        return qobject_cast<QLineEdit*>(widget) != nullptr ? TRUE : FALSE;
    case WM_SETICON: {
        HICON& slot = wParam == ICON_BIG ? m_state->bigIcon : m_state->smallIcon;
        const HICON previous = slot;
        // Only the handle is stored, and the previous one goes back to the caller; a null handle
        // clears the slot.
        slot = reinterpret_cast<HICON>(lParam);
        // Qt keeps one icon for every size: the large one's, which draws its small image
        // where that fits, or the small one's alone.
        const IconHandle* big = IconFromHandle(m_state->bigIcon);
        const IconHandle* small = IconFromHandle(m_state->smallIcon);
        widget->setWindowIcon(big != nullptr     ? big->icon
                              : small != nullptr ? small->icon
                                                 : QIcon());
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_ICONERASEBKGND:
        if (QPainter* painter = PainterFromHdc(reinterpret_cast<HDC>(wParam))) {
            painter->fillRect(widget->rect(), widget->palette().window());
            return TRUE;
        }
        return FALSE;
    case WM_SYSCOMMAND:
        // The system uses the low four bits for itself, so they are cleared before the comparison:
        // 0xF012 becomes 0xF010, which is SC_MOVE.
        switch (static_cast<UINT>(wParam) & 0xFFF0) {
        case SC_CLOSE:
            // Dispatched rather than closed directly, so that a table entry or a derived
            // DefWindowProc, such as the dialog's, can handle the closing.
            return Dispatch(WM_CLOSE, 0, 0);
        case SC_MINIMIZE:
            widget->showMinimized();
            return 0;
        case SC_RESTORE:
            widget->showNormal();
            return 0;
        case SC_MOVE:
            // Qt has no window handle until the native window has been created.
            if (QWindow* window = widget->windowHandle())
                window->startSystemMove();
            return 0;
        default:
            return 0;
        }
    case WM_CLOSE:
        widget->close();
        return 0;
    default:
        return 0;
    }
}

void CWnd::SetWindowText(const std::string& text) {
    if (m_state->widget != nullptr)
        SetControlText(m_state->widget, ToQString(text));
}

void CWnd::GetWindowText(std::string& text) const {
    text = m_state->widget != nullptr ? FromQString(ControlText(m_state->widget)) : std::string();
}

BOOL CWnd::IsIconic() const {
    return m_state->widget != nullptr && m_state->widget->isMinimized() ? TRUE : FALSE;
}

// The rectangle starts at the origin and its right and bottom edges are exclusive: a widget of 300
// by 200 gives 0, 0, 300, 200. Without a widget it is all zero.
void CWnd::GetClientRect(LPRECT rect) const {
    *rect = RECT{};
    if (m_state->widget != nullptr) {
        rect->right = m_state->widget->width();
        rect->bottom = m_state->widget->height();
    }
}

CMenu* CWnd::GetSystemMenu(BOOL revert) {
    if (revert != FALSE) {
        // Frees the customized menu, so pointers from earlier calls become invalid; the next call
        // without `revert` builds a standard one.
        m_state->systemMenu.reset();
        return nullptr;
    }
    if (m_state->systemMenu == nullptr) {
        m_state->systemMenu = std::make_unique<CMenu>();
        AppendStandardSystemMenu(m_state->systemMenu.get());
    }
    return m_state->systemMenu.get();
}

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon) {
    // Goes through the message table, so a class that handles WM_SETICON sees the change; the
    // result is the previous icon.
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bigIcon != FALSE ? ICON_BIG : ICON_SMALL,
                                               reinterpret_cast<LPARAM>(icon)));
}

HICON CWnd::GetIcon(BOOL bigIcon) const {
    return bigIcon != FALSE ? m_state->bigIcon : m_state->smallIcon;
}

HDC CWnd::BeginPaint(PAINTSTRUCT* paint) {
    *paint = PAINTSTRUCT{};
    // Qt permits painting on a widget only during its paint event and with one painter at a time.
    // Otherwise the handle stays null, which EndPaint recognizes.
    if (m_state->widget == nullptr || !m_state->inPaintEvent || m_state->painter != nullptr)
        return nullptr;
    m_state->painter = new QPainter(m_state->widget);
    paint->hdc = HdcFromPainter(m_state->painter);
    paint->rcPaint = RECT{0, 0, m_state->widget->width(), m_state->widget->height()};
    return paint->hdc;
}

void CWnd::EndPaint(const PAINTSTRUCT* paint) {
    // Only the painter that BeginPaint started for this window is deleted. That must happen before
    // the paint event ends, so a handler has to pair the two calls.
    if (paint->hdc == nullptr || PainterFromHdc(paint->hdc) != m_state->painter)
        return;
    delete m_state->painter;
    m_state->painter = nullptr;
}

void CWnd::OnSysCommand(UINT id, LPARAM lParam) {
    // A derived handler that picks out its own commands passes the others here for the default
    // action.
    DefWindowProc(WM_SYSCOMMAND, id, lParam);
}

LRESULT CWnd::DispatchPaint() {
    m_state->inPaintEvent = true;
    const LRESULT result = Dispatch(WM_PAINT, 0, 0);
    m_state->inPaintEvent = false;
    return result;
}

void CWnd::OnPaint() {
    PAINTSTRUCT paint;
    BeginPaint(&paint);
    EndPaint(&paint);
}

HCURSOR CWnd::OnQueryDragIcon() {
    return reinterpret_cast<HCURSOR>(DefWindowProc(WM_QUERYDRAGICON, 0, 0));
}

void CWnd::OnInitMenuPopup(CMenu* popupMenu, UINT index, BOOL sysMenu) {
    // The index goes into the low word and the system menu flag into the high word: index 2 with
    // flag 1 gives 0x00010002.
    DefWindowProc(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popupMenu),
                  MAKELONG(static_cast<WORD>(index), static_cast<WORD>(sysMenu)));
}
