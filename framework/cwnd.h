#pragma once

#include <memory>
#include <string>

#include "framework/message_map.h"
#include "framework/win_types.h"

class CMenu;
class QWidget;
struct PAINTSTRUCT;
struct WndState;

// A window or a control of a dialog. Texts are Shift_JIS.
class CWnd : public CCmdTarget {
public:
    CWnd();
    ~CWnd() override;

    // The child control with this id, or nullptr. The object belongs to this window.
    CWnd* GetDlgItem(int id) const;

    CWnd* SetFocus();
    // Edits understand EM_SETSEL (start, end; 0, -1 selects all) and EM_SCROLLCARET; windows
    // WM_SETICON and WM_ICONERASEBKGND.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    void SetWindowText(const std::string& text);
    void GetWindowText(std::string& text) const;

    BOOL IsIconic() const;
    void GetClientRect(LPRECT rect) const;

    // The window's own system menu, built with the standard items on first use; with TRUE the
    // menu is reset to the standard items and nullptr returned.
    CMenu* GetSystemMenu(BOOL revert);
    HICON SetIcon(HICON icon, BOOL bigIcon);
    HICON GetIcon(BOOL bigIcon) const;

    // An OK box with this text; the caption defaults to the application name. Defined with the
    // message boxes, which sit above the windows that own them.
    int MessageBox(const std::string& text, const char* caption = nullptr, UINT type = MB_OK);

    HDC BeginPaint(PAINTSTRUCT* paint);
    void EndPaint(const PAINTSTRUCT* paint);

    // The Qt widget behind the window, for the framework and tests; nullptr while there is none.
    QWidget* GetWidget() const;
    void Attach(QWidget* widget);
    void Detach();

    LRESULT Default();
    // What the platform does with a message that no table handles.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    // Handlers that tables of derived classes may name; the base does the platform's default.
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnInitMenuPopup(CMenu* popupMenu, UINT index, BOOL sysMenu);

    // Sends a message through this window's table, then to its default handling.
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    // WM_PAINT from the widget's paint event, the only time that BeginPaint can paint.
    LRESULT DispatchPaint();

protected:
    std::unique_ptr<WndState> m_state;
};
