#pragma once

#include <functional>
#include <vector>

#include "framework/dialog_template.h"
#include "framework/dialog_units.h"

class QWidget;

// Edits, push buttons and radio buttons take the focus; statics, group boxes and icons do not.
bool TakesFocus(ControlKind kind);

// The Qt control of a template's control, placed in dialog units on `parent`, with its id as
// object name. `onGroupMnemonic` runs when a group box's mnemonic is typed.
QWidget* CreateTemplateControl(QWidget* parent, const ControlTemplate& ctl, const BaseUnits& units,
                               std::function<void()> onGroupMnemonic);

// Puts the radio buttons of each template group into an exclusive button group.
void GroupRadioButtons(QWidget* parent, const DialogTemplate& tmpl,
                       const std::vector<QWidget*>& controls);

// What assistive technologies and mnemonics read from a template's order: a static with a
// mnemonic leads to the next control that takes the focus, and an edit is named by the static or
// radio button before it.
void LabelControls(const DialogTemplate& tmpl, const std::vector<QWidget*>& controls);
