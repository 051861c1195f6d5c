#pragma once

#include "framework/dialog_template.h"

class DialogWindow;

// What a CDialog keeps about its current run.
struct DialogState {
    DialogWindow* window = nullptr;
    int result = -1;
    bool ended = false;
    int exchanges = 0; // notifications of the dialog's controls are dropped while this is not 0
};
