#pragma once

#include "framework/win_types.h"

// Static message tables: each class lists the messages and control notifications it answers, and
// a message not found in a class's table is looked up in its base's.
//
//     BEGIN_MESSAGE_MAP(CMainDlg, CDialog)
//         ON_WM_SYSCOMMAND()
//         ON_BN_CLICKED(IDC_CALC, OnCalc)
//         ON_EN_CHANGE(IDC_YEAR, OnChangeYearMonth)
//     END_MESSAGE_MAP()
//
// Handlers are named without their class; ON_COMMAND(ID_HELP, CWinApp::OnHelp) names a base's.

class CCmdTarget;
class CMenu;

using AFX_THUNK = LRESULT (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage; // the window message; WM_COMMAND for commands and notifications
    UINT nCode;    // the notification code (WM_COMMAND only)
    UINT nID;      // the control or command id (WM_COMMAND only)
    AFX_THUNK pfn; // nullptr ends the table
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

class CCmdTarget {
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    // Runs the first handler found for the message along the class chain; false when none is.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A command or a control notification: WM_COMMAND with the id and the code.
    BOOL OnCmdMsg(UINT id, UINT code);

    void BeginWaitCursor();
    void EndWaitCursor();

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

template <class T> struct AfxMemberClass;
template <class C, class R, class... A> struct AfxMemberClass<R (C::*)(A...)> { using type = C; };

// These pass a handler through unchanged but accept only the signature that its message needs.
template <class C> constexpr auto AfxSigVoid(void (C::*pfn)()) {
    return pfn;
}
template <class C> constexpr auto AfxSigSysCommand(void (C::*pfn)(UINT, LPARAM)) {
    return pfn;
}
template <class C> constexpr auto AfxSigQueryDragIcon(HCURSOR (C::*pfn)()) {
    return pfn;
}
template <class C> constexpr auto AfxSigInitMenuPopup(void (C::*pfn)(CMenu*, UINT, BOOL)) {
    return pfn;
}

template <auto Fn> auto* AfxThis(CCmdTarget* target) {
    return static_cast<typename AfxMemberClass<decltype(Fn)>::type*>(target);
}

template <auto Fn> LRESULT AfxThunkVoid(CCmdTarget* target, WPARAM, LPARAM) {
    (AfxThis<Fn>(target)->*Fn)();
    return 0;
}

template <auto Fn> LRESULT AfxThunkSysCommand(CCmdTarget* target, WPARAM wParam, LPARAM lParam) {
    (AfxThis<Fn>(target)->*Fn)(static_cast<UINT>(wParam), lParam);
    return 0;
}

template <auto Fn> LRESULT AfxThunkQueryDragIcon(CCmdTarget* target, WPARAM, LPARAM) {
    return reinterpret_cast<LRESULT>((AfxThis<Fn>(target)->*Fn)());
}

template <auto Fn> LRESULT AfxThunkInitMenuPopup(CCmdTarget* target, WPARAM wParam, LPARAM lParam) {
    (AfxThis<Fn>(target)->*Fn)(reinterpret_cast<CMenu*>(wParam), LOWORD(lParam), HIWORD(lParam));
    return 0;
}

#define DECLARE_MESSAGE_MAP()                                                                      \
protected:                                                                                         \
    static const AFX_MSGMAP* GetThisMessageMap();                                                  \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const AFX_MSGMAP* theClass::GetMessageMap() const {                                            \
        return GetThisMessageMap();                                                                \
    }                                                                                              \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                              \
        using ThisClass [[maybe_unused]] = theClass;                                               \
        using TheBaseClass = baseClass;                                                            \
        static const AFX_MSGMAP_ENTRY messageEntries[] = {

#define END_MESSAGE_MAP()                                                                          \
    { 0, 0, 0, nullptr }                                                                           \
    }                                                                                              \
    ;                                                                                              \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, messageEntries};       \
    return &messageMap;                                                                            \
    }

#define ON_COMMAND(id, memberFxn)                                                                  \
    {WM_COMMAND, 0, static_cast<UINT>(id), &AfxThunkVoid<AfxSigVoid(&ThisClass::memberFxn)>},

#define ON_CONTROL(code, id, memberFxn)                                                            \
    {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id),                                   \
     &AfxThunkVoid<AfxSigVoid(&ThisClass::memberFxn)>},

#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)

#define ON_WM_SYSCOMMAND()                                                                         \
    {WM_SYSCOMMAND, 0, 0, &AfxThunkSysCommand<AfxSigSysCommand(&ThisClass::OnSysCommand)>},

#define ON_WM_PAINT() {WM_PAINT, 0, 0, &AfxThunkVoid<AfxSigVoid(&ThisClass::OnPaint)>},

#define ON_WM_QUERYDRAGICON()                                                                      \
    {WM_QUERYDRAGICON, 0, 0,                                                                       \
     &AfxThunkQueryDragIcon<AfxSigQueryDragIcon(&ThisClass::OnQueryDragIcon)>},

#define ON_WM_INITMENUPOPUP()                                                                      \
    {WM_INITMENUPOPUP, 0, 0,                                                                       \
     &AfxThunkInitMenuPopup<AfxSigInitMenuPopup(&ThisClass::OnInitMenuPopup)>},
