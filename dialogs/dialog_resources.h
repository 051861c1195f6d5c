#pragma once

#include <string>

#include "framework/resources.h"

// The dialogs' templates, string table and icon, for the application to hand to the framework.
const Resources& DialogResources();

const DialogTemplate& MainDialogTemplate();
const DialogTemplate& OptionDialogTemplate();
const DialogTemplate& AboutDialogTemplate();
const DialogTemplate& ReportDialogTemplate();
const DialogTemplate& PlanDialogTemplate();
const DialogTemplate& CallsDialogTemplate();
std::string StringTableEntry(UINT id); // Shift_JIS; empty when there is none
const IconResource* IconById(UINT id); // nullptr when there is none
