#pragma once

class CWnd;

// Turns the input method off in an edit, as associating no input context with it does: keys
// reach it as the keyboard types them, so digits stay half-width while the user keeps a Japanese
// input method on elsewhere. Any character can still be typed or pasted.
void DisableInputMethod(CWnd* edit);
