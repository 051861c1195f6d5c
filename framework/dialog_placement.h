#pragma once

#include <Qt>

#include "framework/dialog_template.h"
#include "framework/dialog_units.h"

class QWidget;

// The window flags of a dialog with this template: a window of its own when nothing owns it or
// its template asks for a taskbar button, with the title bar buttons that its styles name.
Qt::WindowFlags DialogWindowFlags(const DialogTemplate& tmpl, bool owned);

// Centres a dialog whose template asks for it, over its owner or on the screen, or puts it at its
// template position from the owner's top left corner; either way inside the screen's free area.
void PlaceDialog(QWidget* window, const DialogTemplate& tmpl, const BaseUnits& units);
