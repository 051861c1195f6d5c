// Starts a program and prints the seconds until its first top-level window is mapped on the X
// display, then ends the program. The X server itself reports the window's appearance, so the
// same clock measures any two programs fairly.
//
//   time_to_window <program> [arguments...]
#include <X11/Xlib.h>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

static double Now() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s <program> [arguments...]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "cannot open the X display\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const double start = Now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    Window mapped = 0;
    while (mapped == 0) {
        if (XPending(display) == 0) {
            // A program that dies before showing anything must not leave us waiting.
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) {
                std::fprintf(stderr, "the program ended before it showed a window\n");
                return 1;
            }
            pollfd x = {ConnectionNumber(display), POLLIN, 0};
            poll(&x, 1, 50);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify)
            mapped = event.xmap.window;
    }
    const double elapsed = Now() - start;
    // The window's title goes to stderr, so that a smoke test can tell which window came up.
    char* title = nullptr;
    if (XFetchName(display, mapped, &title) && title) {
        std::fprintf(stderr, "%s\n", title);
        XFree(title);
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    printf("%.6f\n", elapsed);
    XCloseDisplay(display);
    return 0;
}
