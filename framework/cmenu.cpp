/*
 * Keeps a menu as a vector of items that are found by id or, with MF_BYPOSITION, by index; an
 * unknown item gives kNoItem.
 */
#include "framework/cmenu.h"

namespace {

constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED;
constexpr UINT kNoItem = static_cast<UINT>(-1);

} // namespace

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, const std::string& text) {
    Item item;
    item.flags = flags & (MF_SEPARATOR | kStateBits);
    item.id = (flags & MF_SEPARATOR) != 0 ? 0 : static_cast<UINT>(id);
    if ((flags & MF_SEPARATOR) == 0)
        item.text = text;
    m_items.push_back(std::move(item));
    return TRUE;
}

CMenu::Item* CMenu::Find(UINT item, UINT flags) {
    return const_cast<Item*>(static_cast<const CMenu*>(this)->Find(item, flags));
}

const CMenu::Item* CMenu::Find(UINT item, UINT flags) const {
    if ((flags & MF_BYPOSITION) != 0)
        return item < m_items.size() ? &m_items[item] : nullptr;
    // Separators have id 0 and are skipped, so a search for id 0 cannot stop at one. Of several
    // items with the same id the first wins.
    for (const Item& candidate : m_items) {
        if ((candidate.flags & MF_SEPARATOR) == 0 && candidate.id == item)
            return &candidate;
    }
    return nullptr;
}

UINT CMenu::EnableMenuItem(UINT item, UINT enable) {
    Item* found = Find(item, enable);
    if (found == nullptr)
        return kNoItem;
    const UINT previous = found->flags & kStateBits;
    // `enable` carries the lookup mode as well as the state; the mask keeps MF_BYPOSITION out of
    // the item's flags.
    found->flags = (found->flags & ~kStateBits) | (enable & kStateBits);
    return previous;
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const {
    const Item* found = Find(item, flags);
    return found == nullptr ? kNoItem : found->flags;
}
