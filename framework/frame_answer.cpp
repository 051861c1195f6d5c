#include "framework/frame_answer.h"

#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// A compositor that does not answer a window it no longer shows keeps it open no longer than this.
constexpr int kLongestWait = 1000;

// Qt delivers the update that a window asks for only once no frame of it is awaiting its answer,
// and on this thread, after the answer was taken apart. Where Qt had given up waiting for the
// answer (after 100 ms), the answer exposes the window again instead. Either is kept from the
// window, so that it draws no frame that would be awaited in turn. Both are posted by the frame
// thread while it still holds the window's frame lock, which closing would destroy under it: the
// window asks for one more update, whose check waits for that lock here, and closes on that one.
class FrameAnswer : public QObject {
public:
    FrameAnswer(QWidget* widget, QWindow* window, const std::function<void()>& close)
        : m_widget(widget), m_window(window), m_close(close) {
        // No frame drawn from here on, so none is awaited when the one in flight is answered.
        widget->setUpdatesEnabled(false);
        window->installEventFilter(this);
        QTimer::singleShot(kLongestWait, &m_loop, [this] { Close(); });
        window->requestUpdate();
    }
    ~FrameAnswer() override {
        if (m_window)
            m_window->removeEventFilter(this);
        if (m_widget)
            m_widget->setUpdatesEnabled(true);
    }

    void Wait() {
        if (!m_closed)
            m_loop.exec(QEventLoop::ExcludeUserInputEvents);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_window)
            return false;
        if (event->type() == QEvent::Expose && !m_window->isExposed())
            m_gaveUp = true;
        if (event->type() != QEvent::UpdateRequest &&
            (event->type() != QEvent::Expose || !m_gaveUp || !m_window->isExposed()))
            return false;
        if (m_frameThreadLeft) {
            Close();
            return true;
        }
        m_window->requestUpdate();
        m_frameThreadLeft = true;
        return true;
    }

private:
    void Close() {
        if (m_closed)
            return;
        m_closed = true;
        m_close();
        m_loop.quit();
    }

    QPointer<QWidget> m_widget;
    QPointer<QWindow> m_window;
    const std::function<void()>& m_close;
    QEventLoop m_loop;
    bool m_closed = false;
    bool m_gaveUp = false; // Qt stopped waiting for the answer and took the window off screen
    bool m_frameThreadLeft = false; // the answer was taken apart and its lock given back
};

} // namespace

void CloseOnceFrameAnswered(QWidget* widget, const std::function<void()>& close) {
    QWindow* window = widget->windowHandle();
    if (window == nullptr || !window->isVisible() ||
        !QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        close();
        return;
    }
    FrameAnswer answer(widget, window, close);
    answer.Wait();
}
