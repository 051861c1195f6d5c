#pragma once

#include "framework/cmenu.h"

class QPoint;
class QWidget;

// Shows the menu as a popup at a global position and waits for the user: the chosen item's id, or
// 0 when the menu was dismissed. Grayed and disabled items cannot be chosen.
UINT TrackMenuPopup(const CMenu& menu, QWidget* parent, const QPoint& globalPos);
