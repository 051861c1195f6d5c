#include "framework/window_states.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <dlfcn.h>
#include <qpa/qplatformnativeinterface.h>

namespace {

constexpr Qt::WindowStates kSizeStates = Qt::WindowMaximized | Qt::WindowFullScreen;

// Request numbers of xdg_toplevel in the xdg-shell protocol.
constexpr std::uint32_t kUnsetMaximized = 10;
constexpr std::uint32_t kUnsetFullscreen = 12;

// Qt hands a state request to the Wayland compositor at once, and a compositor that grants it
// configures a size that a fixed window cannot take, which ends the connection. The opposite
// request, sent before Qt flushes its own, makes the compositor drop both.
void SendToToplevel(QWindow* window, std::uint32_t request) {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    void* toplevel =
        native != nullptr ? native->nativeResourceForWindow("xdg_toplevel", window) : nullptr;
    if (toplevel == nullptr)
        return;
    // The Wayland client library is in the process already, loaded by Qt's platform plugin.
    using Marshal = void (*)(void*, std::uint32_t, ...);
    static const Marshal marshal = []() -> Marshal {
        void* library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
        return library != nullptr ? reinterpret_cast<Marshal>(dlsym(library, "wl_proxy_marshal"))
                                  : nullptr;
    }();
    if (marshal != nullptr)
        marshal(toplevel, request);
}

void TakeBack(QWidget* widget) {
    QWindow* window = widget->windowHandle();
    const Qt::WindowStates asked = window->windowStates();
    if ((asked & kSizeStates) == 0)
        return;
    if ((asked & Qt::WindowMaximized) != 0)
        SendToToplevel(window, kUnsetMaximized);
    if ((asked & Qt::WindowFullScreen) != 0)
        SendToToplevel(window, kUnsetFullscreen);
    if ((widget->windowState() & kSizeStates) != 0)
        widget->setWindowState(widget->windowState() & ~kSizeStates);
    window->setWindowStates(window->windowStates() & ~kSizeStates);
}

} // namespace

void RefuseSizeStates(QWidget* widget) {
    QWindow* window = widget->windowHandle();
    if (window == nullptr)
        return;
    // Direct: the request is still unsent when the signal comes.
    QObject::connect(
        window, &QWindow::windowStateChanged, widget, [widget] { TakeBack(widget); },
        Qt::DirectConnection);
}
