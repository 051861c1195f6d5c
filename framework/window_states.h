#pragma once

#include <string_view>

class QWidget;

// Keeps a window that has no maximise box out of the maximised and full-screen states, whoever
// asks for them: its title bar, Qt's window API or the window manager. Call before the window is
// first shown.
void RefuseSizeStates(QWidget* window);

// On Wayland the compositor's own request never reaches Qt as a question: Qt takes the size it
// configures, bounded by the window's fixed size, and a compositor that checks ends the program.
// What holds it back works inside the Wayland client library and Qt's objects, so it is switched
// on only for the versions it was tested with. Decides once, at the application's start; true
// where it is on.
bool HoldBackCompositorSizeStates();
// Whether the hold was tested with this Qt and this Wayland client library (the version in the
// library's file name, "0.21.0" for 1.21.0).
bool HoldTestedWith(std::string_view qtVersion, std::string_view waylandLibraryVersion);
