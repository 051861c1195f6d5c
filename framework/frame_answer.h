#pragma once

#include <functional>

class QWidget;

// Runs `close`, which hides the window, once the compositor has answered the last frame it drew,
// and returns after it has run. Qt 6.4's Wayland client takes an answered frame callback apart
// on a thread of its own, and hiding the window takes the same callback apart here: closed in
// that instant, the program aborts. Elsewhere, or for a hidden window, it closes at once.
void CloseOnceFrameAnswered(QWidget* window, const std::function<void()>& close);
