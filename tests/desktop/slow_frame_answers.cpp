// Loaded before the Wayland client library into the program under test: the thread that
// dispatches frame callbacks takes a few milliseconds over destroying an answered one, as a thread
// cut off by a busy processor at that instruction does, so that whatever else touches the callback
// meanwhile shows at once rather than once in many sessions.
#include <atomic>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <pthread.h>

struct wl_proxy;

namespace {
std::atomic<bool> g_stopped{false};
}

// Called by the test, found through dlsym, once its windows are done: the process then ends as a
// program's does, without a thread slowed in the middle of Qt's teardown.
extern "C" void slow_frame_answers_stop() {
    g_stopped = true;
}

extern "C" void wl_proxy_destroy(wl_proxy* proxy) {
    // Qt's platform plugin has the library loaded, privately, before it makes any object.
    static void* const library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
    static const auto destroy =
        reinterpret_cast<void (*)(wl_proxy*)>(dlsym(library, "wl_proxy_destroy"));
    static const auto className =
        reinterpret_cast<const char* (*)(wl_proxy*)>(dlsym(library, "wl_proxy_get_class"));
    // Qt names its Wayland event threads so; the kernel keeps the first 15 bytes.
    char thread[16] = {};
    if (!g_stopped && pthread_getname_np(pthread_self(), thread, sizeof thread) == 0 &&
        std::strcmp(thread, "WaylandEventThr") == 0 &&
        std::strcmp(className(proxy), "wl_callback") == 0) {
        const timespec pause{0, 3'000'000};
        nanosleep(&pause, nullptr);
    }
    destroy(proxy);
}
