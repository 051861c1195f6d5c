#pragma once

#include "period/outcome.h"

class CWnd;

// Puts the user on an edit of the dialog: the focus, its whole text selected, the caret in view.
void FocusAndSelect(CWnd* dialog, int id);

// The edit that a core outcome names, or 0 for none.
int FocusControlId(Focus focus);

// The outcome's message box, then the focus where the outcome puts it.
void ShowOutcome(CWnd* dialog, const Outcome& outcome);
