#pragma once

class QWidget;

// Keeps a window that has no maximise box out of the maximised and full-screen states, whoever
// asks for them: its title bar, Qt's window API or the window manager, whose request on Wayland
// never reaches Qt. Call before the window is first shown.
void RefuseSizeStates(QWidget* window);
