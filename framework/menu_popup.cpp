/*
 * Builds a temporary Qt menu in which each action carries its item's id as data, so the chosen
 * action alone gives the result.
 */
#include "framework/menu_popup.h"

#include <QAction>
#include <QMenu>

#include "framework/text_codec.h"

UINT TrackMenuPopup(const CMenu& menu, QWidget* parent, const QPoint& globalPos) {
    QMenu popup(parent);
    for (const CMenu::Item& item : menu.Items()) {
        if ((item.flags & MF_SEPARATOR) != 0) {
            popup.addSeparator();
            continue;
        }
        QAction* action = popup.addAction(ToQString(item.text));
        action->setData(item.id);
        // Either flag is enough to disable the item.
        action->setEnabled((item.flags & (MF_GRAYED | MF_DISABLED)) == 0);
    }
    const QAction* chosen = popup.exec(globalPos);
    return chosen != nullptr ? chosen->data().toUInt() : 0;
}
