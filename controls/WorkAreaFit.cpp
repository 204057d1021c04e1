#include "controls/WorkAreaFit.h"

#include "common/MonitorGeometry.h"

#include <QEvent>
#include <QMargins>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <optional>

namespace ctl {

namespace {

constexpr const char* FilterName = "WorkAreaFit";

// The frame's part around the client area; zero until the window system has told it.
QMargins FrameMargins(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

void Fit(QWidget& window, bool centre, const std::optional<QRect>& centreArea = std::nullopt)
{
    QRect frame = window.frameGeometry();
    if (centreArea) {
        frame.moveCenter(centreArea->center());
    } else if (centre) {
        const QWidget* parent = window.parentWidget() ? window.parentWidget()->window() : nullptr;
        QPoint middle;
        if (parent && parent->isVisible()) {
            middle = parent->frameGeometry().center();
        } else {
            const QRect area = WorkAreaNearest(frame.left(), frame.top());
            if (area.isEmpty())
                return;
            middle = area.center();
        }
        frame.moveCenter(middle);
    }
    // The monitor is the one the window's top-left corner lies on, where the dialogs are put.
    const QRect area = WorkAreaNearest(frame.left(), frame.top());
    if (area.isEmpty())
        return;
    const QRect fitted = FitRectIntoArea(frame, area);
    const QMargins m = FrameMargins(window);
    const QSize client(fitted.width() - m.left() - m.right(), fitted.height() - m.top() - m.bottom());
    if (client != window.size())
        ResizeInPlace(window, client.expandedTo(window.minimumSize()));
    if (fitted.topLeft() != window.pos() || !window.testAttribute(Qt::WA_Moved))
        window.move(fitted.topLeft());
}

class TWorkAreaFilter : public QObject {
public:
    explicit TWorkAreaFilter(QWidget& window) : QObject(&window), m_window(window)
    {
        setObjectName(QString::fromLatin1(FilterName));
        window.installEventFilter(this);
        m_afterShow.setInterval(50);
        connect(&m_afterShow, &QTimer::timeout, this, &TWorkAreaFilter::FitByTheNativeFrame);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_window || m_fitting)
            return false;
        if (event->type() == QEvent::Show) {
            Run(m_centreArea || !m_window.testAttribute(Qt::WA_Moved));
            // The frame of a decorated window is known only once it is mapped, and may come in
            // parts (the border, then the title bar): fit again whenever it changed.
            m_watchFrame = !m_window.windowFlags().testFlag(Qt::FramelessWindowHint);
            m_margins = FrameMargins(m_window);
            if (m_watchFrame)
                WatchAfterShow();
        } else if (m_watchFrame && MaySeeTheFrame(event->type()) && FrameMargins(m_window) != m_margins) {
            m_margins = FrameMargins(m_window);
            Run(m_centreArea.has_value());
        } else if (event->type() == QEvent::Hide) {
            m_watchFrame = false;
            m_afterShow.stop();
        }
        return false;
    }

    void CentreIn(const QRect& area) { m_centreArea = area; }

private:
    // The window manager tells the frame after it mapped the window, and not always with a move or
    // a resize: the first paint or activation may be the first to see it.
    static bool MaySeeTheFrame(QEvent::Type type)
    {
        return type == QEvent::Move || type == QEvent::Resize || type == QEvent::Paint || type == QEvent::UpdateRequest
            || type == QEvent::WindowActivate || type == QEvent::ActivationChange;
    }

    // The window system may tell the last part of the frame with no event for the window at all
    // (a property of the window changed, nothing moved or repainted), and then the widget's own
    // idea of its frame stays old: a window fitted without its title bar would stick out of the
    // work area by it for good. So for a while after the show the window is looked at again on a
    // timer, by its native window's frame, which asks the window system afresh.
    void WatchAfterShow()
    {
        m_afterShowChecks = 0;
        m_nativeMargins = QMargins();
        m_afterShow.start();
    }

    // Centred again (a window kept centred) or moved in and cut to the work area, by the frame
    // the window system has now: the client's place and size asked for at once, so that the
    // widget's old idea of its frame plays no part.
    void FitByTheNativeFrame()
    {
        QWindow* native = m_window.windowHandle();
        if (!m_watchFrame || !native || ++m_afterShowChecks >= AfterShowChecks) {
            m_afterShow.stop();
            return;
        }
        const QMargins margins = native->frameMargins();
        if (margins == m_nativeMargins)
            return;
        m_nativeMargins = margins;
        QRect frame = native->frameGeometry();
        if (m_centreArea)
            frame.moveCenter(m_centreArea->center());
        const QRect area = WorkAreaNearest(frame.left(), frame.top());
        if (!area.isEmpty())
            frame = FitRectIntoArea(frame, area);
        QRect client = frame.marginsRemoved(margins);
        client.setSize(client.size().expandedTo(m_window.minimumSize()));
        if (client != native->geometry()) {
            m_fitting = true;
            native->setGeometry(client);
            m_fitting = false;
        }
    }

    void Run(bool centre)
    {
        m_fitting = true;
        Fit(m_window, centre, centre ? m_centreArea : std::nullopt);
        m_fitting = false;
    }

    QWidget& m_window;
    std::optional<QRect> m_centreArea;
    bool m_fitting = false;
    bool m_watchFrame = false;
    QMargins m_margins;
    static constexpr int AfterShowChecks = 60; // 3 s
    QTimer m_afterShow;
    int m_afterShowChecks = 0;
    QMargins m_nativeMargins;
};

} // namespace

namespace {

TWorkAreaFilter& FilterOf(QWidget& window)
{
    // Only the filter carries that name.
    if (QObject* filter = window.findChild<QObject*>(QString::fromLatin1(FilterName), Qt::FindDirectChildrenOnly))
        return *static_cast<TWorkAreaFilter*>(filter);
    return *new TWorkAreaFilter(window);
}

} // namespace

void ResizeInPlace(QWidget& window, const QSize& size)
{
    QWindow* native = window.isWindow() ? window.windowHandle() : nullptr;
    if (window.isVisible() && native && native->framePosition() != window.pos())
        native->setFramePosition(window.pos());
    window.resize(size);
}

void KeepInWorkArea(QWidget& window)
{
    FilterOf(window);
}

void KeepCentredIn(QWidget& window, const QRect& area)
{
    FilterOf(window).CentreIn(area);
}

void FitIntoWorkArea(QWidget& window)
{
    Fit(window, false);
}

} // namespace ctl
