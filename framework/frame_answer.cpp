#include "framework/frame_answer.h"

#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// Qt gives up waiting for a frame's answer after 100 ms and draws on; a compositor that does not
// answer a window it no longer shows is not kept waiting for either.
constexpr int kLongestWait = 150;

// Qt delivers the update that a window asks for only once no frame of it is awaiting its answer,
// and on this thread, after the answer was taken apart: that is the moment to close in. The
// update is kept from the window, so that it draws no frame that would be awaited in turn.
class FrameAnswer : public QObject {
public:
    FrameAnswer(QWindow* window, const std::function<void()>& close)
        : m_window(window), m_close(close) {
        window->installEventFilter(this);
        QTimer::singleShot(kLongestWait, &m_loop, [this] { Close(); });
        window->requestUpdate();
    }
    ~FrameAnswer() override {
        if (m_window)
            m_window->removeEventFilter(this);
    }

    void Wait() {
        if (!m_closed)
            m_loop.exec(QEventLoop::ExcludeUserInputEvents);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_window || event->type() != QEvent::UpdateRequest)
            return false;
        Close();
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

    QPointer<QWindow> m_window;
    const std::function<void()>& m_close;
    QEventLoop m_loop;
    bool m_closed = false;
};

} // namespace

void CloseOnceFrameAnswered(QWidget* widget, const std::function<void()>& close) {
    QWindow* window = widget->windowHandle();
    if (window == nullptr || !window->isVisible() ||
        !QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        close();
        return;
    }
    FrameAnswer answer(window, close);
    answer.Wait();
}
