#pragma once

class CWnd;

// What a user does to change the settings: the option dialog opened from the main dialog, the
// period's start moved to the next month, OK.
void ChangeTheRulesThroughTheOptionDialog(CWnd& main);
