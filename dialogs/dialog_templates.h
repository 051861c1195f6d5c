/*
 * Declares accessors that return dialog templates by reference, without copying.
 */
#pragma once

#include "framework/dialog_template.h"

const DialogTemplate& MainDialogTemplate();
const DialogTemplate& OptionDialogTemplate();
const DialogTemplate& AboutDialogTemplate();
