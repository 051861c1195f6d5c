#pragma once

#include <string>

#include "framework/cdialog.h"
#include "framework/cwinapp.h"
#include "framework/resources.h"
#include "support/dialogs/dialog_driver.h"

// Test templates, registered under their numbers for FindDialogTemplate; registering hands the
// test resources to the framework.
void RegisterTemplate(UINT id, DialogTemplate tmpl);
// Keeps a Shift_JIS text alive for the templates' const char* fields.
const char* KeepText(const std::string& sjis);
