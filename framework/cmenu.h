#pragma once

#include <string>
#include <vector>

#include "framework/win_types.h"

// A menu as a list of items; the window turns it into a popup when it opens.
class CMenu {
public:
    struct Item {
        UINT flags = MF_STRING; // MF_SEPARATOR, MF_GRAYED, MF_DISABLED
        UINT id = 0;
        std::string text; // Shift_JIS; a tab separates the shortcut's text
    };

    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, const std::string& text = std::string());
    // The previous state (MF_ENABLED, MF_GRAYED, MF_DISABLED), or -1 as unsigned when there is
    // no such item.
    UINT EnableMenuItem(UINT item, UINT enable);
    UINT GetMenuState(UINT item, UINT flags) const;

    const std::vector<Item>& Items() const { return m_items; }

private:
    Item* Find(UINT item, UINT flags);
    const Item* Find(UINT item, UINT flags) const;

    std::vector<Item> m_items;
};
