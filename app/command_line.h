#pragma once

// `dialtally` with arguments: runs one command without a window or a display and returns the exit
// status: 0 on success, 1 when the command failed (its message on standard error), 2 for a usage
// error. Reads the settings as the window does and never writes them.
int RunCommandLine(int argc, char** argv);
