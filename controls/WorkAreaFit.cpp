#include "controls/WorkAreaFit.h"

#include "common/MonitorGeometry.h"

#include <QEvent>
#include <QWidget>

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

void Fit(QWidget& window, bool centre)
{
    QRect frame = window.frameGeometry();
    if (centre) {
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
        window.resize(client.expandedTo(window.minimumSize()));
    if (fitted.topLeft() != window.pos() || !window.testAttribute(Qt::WA_Moved))
        window.move(fitted.topLeft());
}

class TWorkAreaFilter : public QObject {
public:
    explicit TWorkAreaFilter(QWidget& window) : QObject(&window), m_window(window)
    {
        setObjectName(QString::fromLatin1(FilterName));
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_window || m_fitting)
            return false;
        if (event->type() == QEvent::Show) {
            Run(!m_window.testAttribute(Qt::WA_Moved));
            // The frame of a decorated window is known only once it is mapped: fit once more then.
            m_frameUnknown = FrameMargins(m_window).isNull() && !m_window.windowFlags().testFlag(Qt::FramelessWindowHint);
        } else if (m_frameUnknown && (event->type() == QEvent::Move || event->type() == QEvent::Resize)
                   && !FrameMargins(m_window).isNull()) {
            m_frameUnknown = false;
            Run(false);
        }
        return false;
    }

private:
    void Run(bool centre)
    {
        m_fitting = true;
        Fit(m_window, centre);
        m_fitting = false;
    }

    QWidget& m_window;
    bool m_fitting = false;
    bool m_frameUnknown = false;
};

} // namespace

void KeepInWorkArea(QWidget& window)
{
    if (window.findChild<QObject*>(QString::fromLatin1(FilterName), Qt::FindDirectChildrenOnly))
        return;
    new TWorkAreaFilter(window);
}

void FitIntoWorkArea(QWidget& window)
{
    Fit(window, false);
}

} // namespace ctl
