#include "dialogs/dialog_templates.h"
#include "dialogs/resource.h"

const DialogTemplate* FindDialogTemplate(UINT id) {
    switch (id) {
    case IDD_MAIN:
        return &MainDialogTemplate();
    case IDD_OPTION:
        return &OptionDialogTemplate();
    case IDD_ABOUTBOX:
        return &AboutDialogTemplate();
    default:
        return nullptr;
    }
}
