#include <signal.h>

#include "app/command_line.h"
#include "framework/win_main.h"
#include "platform/time_value.h"

int main(int argc, char** argv) {
    ReadTimeZoneOnce();
    // A write past the file-size limit would end the process without a word; ignored, it fails
    // with EFBIG, which the command reports.
    signal(SIGXFSZ, SIG_IGN);
    // A command runs without a window, so without a display.
    if (argc > 1)
        return RunCommandLine(argc, argv);
    return AfxWinMain(argc, argv);
}
