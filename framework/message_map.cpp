/*
 * Walks the static tables from the object's own class towards its bases and runs the first handler
 * that fits; OnCmdMsg packs a command into WM_COMMAND and takes the same route.
 */
#include "framework/message_map.h"

#include "framework/wait_cursor.h"

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    // The root table holds only the end marker, and its null base pointer stops the walk.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

BOOL CCmdTarget::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn != nullptr; ++entry) {
            if (entry->nMessage != message)
                continue;
            // Other messages match by number alone, so their first entry in a table wins.
            if (message == WM_COMMAND && (entry->nID != id || entry->nCode != code))
                continue;
            const LRESULT r = entry->pfn(this, wParam, lParam);
            if (result != nullptr)
                *result = r;
            // TRUE means a handler ran, even if it returned 0.
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CCmdTarget::OnCmdMsg(UINT id, UINT code) {
    return OnWndMsg(WM_COMMAND,
                    static_cast<WPARAM>(MAKELONG(static_cast<WORD>(id), static_cast<WORD>(code))),
                    0, nullptr);
}

void CCmdTarget::BeginWaitCursor() {
    AfxBeginWaitCursor();
}

void CCmdTarget::EndWaitCursor() {
    AfxEndWaitCursor();
}
