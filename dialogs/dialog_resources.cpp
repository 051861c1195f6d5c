/*
 * Joins the dialogs' templates, the strings and the icon into one set of lookup functions by id.
 */
#include "dialogs/dialog_resources.h"

#include "dialogs/resource.h"

namespace {

const DialogTemplate* TemplateById(UINT id) {
    switch (id) {
    case IDD_MAIN:
        return &MainDialogTemplate();
    case IDD_OPTION:
        return &OptionDialogTemplate();
    case IDD_ABOUTBOX:
        return &AboutDialogTemplate();
    case IDD_REPORT:
        return &ReportDialogTemplate();
    case IDD_PLAN:
        return &PlanDialogTemplate();
    case IDD_CALLS:
        return &CallsDialogTemplate();
    // An unknown id gives nullptr, so a new dialog needs a case here besides its template
    // function.
    default:
        return nullptr;
    }
}

} // namespace

const Resources& DialogResources() {
    static const Resources resources{&TemplateById, &StringTableEntry, &IconById};
    return resources;
}
