#pragma once

#include <string>

#include "framework/dialog_template.h"

// The look-ups of an application's resources by number, which the application hands to the
// framework before its first dialog. A look-up left null finds nothing.
struct Resources {
    const DialogTemplate* (*findDialogTemplate)(UINT id) = nullptr;
    std::string (*loadString)(UINT id) = nullptr;
    const IconResource* (*findIcon)(UINT id) = nullptr;
};

void AfxSetResources(const Resources& resources);

const DialogTemplate* FindDialogTemplate(UINT id); // nullptr when there is none
std::string LoadStringResource(UINT id);           // Shift_JIS; empty when there is none
const IconResource* FindIconResource(UINT id);     // nullptr when there is none
