#include "framework/window_states.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <qpa/qplatformnativeinterface.h>
#include <string>
#include <vector>

namespace {

constexpr Qt::WindowStates kSizeStates = Qt::WindowMaximized | Qt::WindowFullScreen;

// Numbers of the xdg-shell protocol: requests of xdg_toplevel and the states of its configure.
constexpr std::uint32_t kUnsetMaximized = 10;
constexpr std::uint32_t kUnsetFullscreen = 12;
constexpr std::uint32_t kStateMaximized = 1;
constexpr std::uint32_t kStateFullscreen = 2;

// The Wayland client library's public ABI; the library is in the process already, loaded by
// Qt's platform plugin, so nothing links against it.
struct WlArray {
    std::size_t size;
    std::size_t alloc;
    void* data;
};
struct WlInterface {
    const char* name;
    int version;
    int methodCount;
    const void* methods;
    int eventCount;
    const void* events;
};
// A proxy begins with its object: the interface, then the table of event handlers.
struct WlObjectHead {
    const WlInterface* interface;
    const void* implementation;
};
using Handler = void (*)();
using ToplevelConfigure = void (*)(void*, void*, std::int32_t, std::int32_t, WlArray*);
using SurfaceConfigure = void (*)(void*, void*, std::uint32_t);

struct WaylandClient {
    void (*marshal)(void*, std::uint32_t, ...) = nullptr;
    const void* (*getListener)(void*) = nullptr;
    const char* (*getClass)(void*) = nullptr;
    std::string version; // from the file the library was loaded from
};

// "libwayland-client.so.0.21.0" gives "0.21.0".
std::string LibraryVersion(const void* symbol) {
    Dl_info info{};
    if (symbol == nullptr || dladdr(symbol, &info) == 0 || info.dli_fname == nullptr)
        return {};
    std::error_code error;
    const std::string file = std::filesystem::canonical(info.dli_fname, error).filename().string();
    const std::string::size_type so = file.find(".so.");
    return error || so == std::string::npos ? std::string() : file.substr(so + 4);
}

const WaylandClient& Client() {
    static const WaylandClient client = [] {
        WaylandClient c;
        void* library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
        if (library == nullptr)
            return c;
        c.marshal = reinterpret_cast<decltype(c.marshal)>(dlsym(library, "wl_proxy_marshal"));
        c.getListener =
            reinterpret_cast<decltype(c.getListener)>(dlsym(library, "wl_proxy_get_listener"));
        c.getClass = reinterpret_cast<decltype(c.getClass)>(dlsym(library, "wl_proxy_get_class"));
        c.version = LibraryVersion(reinterpret_cast<const void*>(c.marshal));
        return c;
    }();
    return client;
}

// One shell surface of a window: Qt's handlers, ours in their place, and whether the
// compositor's last configure was held back from Qt.
struct Shell {
    void* toplevel = nullptr;
    void* surface = nullptr;
    std::vector<Handler> qtToplevel;
    std::vector<Handler> qtSurface;
    std::vector<Handler> ownToplevel;
    std::vector<Handler> ownSurface;
    bool holding = false;
};

std::mutex& ShellsLock() {
    static std::mutex lock;
    return lock;
}

// By proxy, the toplevel's and the surface's both; a destroyed window's entry is found again
// only by a new proxy at its address, which is hooked anew.
std::map<void*, std::shared_ptr<Shell>>& Shells() {
    static std::map<void*, std::shared_ptr<Shell>> shells;
    return shells;
}

std::shared_ptr<Shell> FindShell(void* proxy) {
    std::lock_guard<std::mutex> hold(ShellsLock());
    auto found = Shells().find(proxy);
    return found != Shells().end() ? found->second : nullptr;
}

bool HasState(const WlArray* states, std::uint32_t wanted) {
    if (states == nullptr || states->data == nullptr)
        return false;
    const auto* state = static_cast<const std::uint32_t*>(states->data);
    for (std::size_t i = 0; i < states->size / sizeof(std::uint32_t); ++i) {
        if (state[i] == wanted)
            return true;
    }
    return false;
}

// A compositor that maximises a window configures a size that the window must take at its next
// frame, and ends the connection of one that cannot. Such a configure is kept from Qt, so it is
// never acknowledged, and the opposite request, sent once for a run of them, makes the compositor
// send the normal state, which Qt takes as usual.
void OnToplevelConfigure(void* data, void* toplevel, std::int32_t width, std::int32_t height,
                         WlArray* states) {
    const std::shared_ptr<Shell> shell = FindShell(toplevel);
    if (shell == nullptr)
        return;
    const bool maximized = HasState(states, kStateMaximized);
    const bool fullscreen = HasState(states, kStateFullscreen);
    if (maximized || fullscreen) {
        if (!shell->holding) {
            if (maximized)
                Client().marshal(toplevel, kUnsetMaximized);
            if (fullscreen)
                Client().marshal(toplevel, kUnsetFullscreen);
        }
        shell->holding = true;
        return;
    }
    shell->holding = false;
    if (!shell->qtToplevel.empty() && shell->qtToplevel[0] != nullptr)
        reinterpret_cast<ToplevelConfigure>(shell->qtToplevel[0])(data, toplevel, width, height,
                                                                  states);
}

void OnSurfaceConfigure(void* data, void* surface, std::uint32_t serial) {
    const std::shared_ptr<Shell> shell = FindShell(surface);
    if (shell == nullptr || shell->holding)
        return;
    if (!shell->qtSurface.empty() && shell->qtSurface[0] != nullptr)
        reinterpret_cast<SurfaceConfigure>(shell->qtSurface[0])(data, surface, serial);
}

// The handler table that the library calls for this proxy, or nullptr where the proxy does not
// look as the library's ABI says it should.
WlObjectHead* HeadOf(void* proxy, const char* interfaceName) {
    const WaylandClient& client = Client();
    if (proxy == nullptr || client.getListener == nullptr || client.getClass == nullptr)
        return nullptr;
    auto* head = static_cast<WlObjectHead*>(proxy);
    const char* name = client.getClass(proxy);
    if (name == nullptr || std::strcmp(name, interfaceName) != 0 || head->interface == nullptr ||
        head->interface->name != name || head->implementation != client.getListener(proxy) ||
        head->implementation == nullptr || head->interface->eventCount < 1)
        return nullptr;
    return head;
}

std::vector<Handler> HandlersOf(const WlObjectHead* head) {
    const auto* table = static_cast<const Handler*>(head->implementation);
    return std::vector<Handler>(table, table + head->interface->eventCount);
}

void HoldBackSizeStates(QWindow* window) {
    if (!HoldBackCompositorSizeStates())
        return;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (native == nullptr)
        return;
    void* toplevel = native->nativeResourceForWindow("xdg_toplevel", window);
    void* surface = native->nativeResourceForWindow("xdg_surface", window);
    if (const std::shared_ptr<Shell> known = FindShell(toplevel);
        known != nullptr && known->surface == surface &&
        Client().getListener(toplevel) == known->ownToplevel.data())
        return;
    WlObjectHead* toplevelHead = HeadOf(toplevel, "xdg_toplevel");
    WlObjectHead* surfaceHead = HeadOf(surface, "xdg_surface");
    if (toplevelHead == nullptr || surfaceHead == nullptr)
        return;
    auto shell = std::make_shared<Shell>();
    shell->toplevel = toplevel;
    shell->surface = surface;
    shell->qtToplevel = HandlersOf(toplevelHead);
    shell->qtSurface = HandlersOf(surfaceHead);
    shell->ownToplevel = shell->qtToplevel;
    shell->ownSurface = shell->qtSurface;
    shell->ownToplevel[0] = reinterpret_cast<Handler>(&OnToplevelConfigure);
    shell->ownSurface[0] = reinterpret_cast<Handler>(&OnSurfaceConfigure);
    std::lock_guard<std::mutex> hold(ShellsLock());
    Shells()[toplevel] = shell;
    Shells()[surface] = shell;
    toplevelHead->implementation = shell->ownToplevel.data();
    surfaceHead->implementation = shell->ownSurface.data();
}

// What Qt's own window API asked for is taken back in Qt; the compositor never grants it.
void TakeBack(QWidget* widget) {
    QWindow* window = widget->windowHandle();
    if (window == nullptr || (window->windowStates() & kSizeStates) == 0)
        return;
    if ((widget->windowState() & kSizeStates) != 0)
        widget->setWindowState(widget->windowState() & ~kSizeStates);
    window->setWindowStates(window->windowStates() & ~kSizeStates);
}

class SizeStateGuard : public QObject {
public:
    explicit SizeStateGuard(QWidget* widget) : QObject(widget), m_widget(widget) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_widget || event->type() != QEvent::Show)
            return false;
        QWindow* window = m_widget->windowHandle();
        if (window == nullptr)
            return false;
        if (window != m_connected) {
            // Direct: Qt's own request is still unsent when the signal comes.
            connect(
                window, &QWindow::windowStateChanged, this, [this] { TakeBack(m_widget); },
                Qt::DirectConnection);
            m_connected = window;
        }
        // The shell surface is made right after this event, and the compositor's first
        // configure is dispatched only after the events already posted.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (QWindow* shown = m_widget->windowHandle())
                    HoldBackSizeStates(shown);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    QWidget* m_widget;
    QWindow* m_connected = nullptr;
};

} // namespace

bool HoldTestedWith(std::string_view qtVersion, std::string_view waylandLibraryVersion) {
    // Qt 6.4 (Debian 12's 6.4.2) with libwayland-client 1.21.
    return qtVersion.starts_with("6.4.") && waylandLibraryVersion.starts_with("0.21.");
}

bool HoldBackCompositorSizeStates() {
    static const bool on = QGuiApplication::platformName().startsWith(QLatin1String("wayland")) &&
                           Client().marshal != nullptr && Client().getListener != nullptr &&
                           Client().getClass != nullptr &&
                           HoldTestedWith(qVersion(), Client().version);
    return on;
}

void RefuseSizeStates(QWidget* widget) {
    widget->installEventFilter(new SizeStateGuard(widget));
}
