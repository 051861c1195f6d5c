#pragma once

// The platform's part of start-up once the Qt application exists: Japanese texts for Qt's own
// dialogs, and the system font (see SystemFont) as the application's font.
void AfxWinInit();

// Creates the Qt application, runs the application object's InitInstance and, if that returns
// TRUE, the event loop; returns the exit status.
int AfxWinMain(int argc, char** argv);
