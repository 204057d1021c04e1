#include "controls/WaitForm.h"

#include "controls/Colour.h"
#include "platform/TickCount.h"
#include "controls/WorkAreaFit.h"

#include <QApplication>
#include <QEvent>
#include <QHideEvent>
#include <QPainter>
#include <QPalette>
#include <QWindow>

#include <algorithm>

namespace ctl {

QPointer<TWait_Form> Wait_Form;

TWait_Form::TWait_Form(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName("Wait_Form");
    setFixedSize(FormWidth, FormHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toQColor(clActiveBorder));
    setPalette(pal);

    Info_Label = new QLabel(this);
    Info_Label->setObjectName("Info_Label");
    Info_Label->setTextFormat(Qt::PlainText);
    Info_Label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont font("Verdana");
    font.setBold(true);
    Info_Label->setFont(font);
    QPalette labelPal = Info_Label->palette();
    labelPal.setColor(QPalette::WindowText, toQColor(clMaroon));
    Info_Label->setPalette(labelPal);
    Info_Label->setGeometry((FormWidth - 260) / 2, 32, 260, 20);

    m_closeTimer.setSingleShot(true);
    connect(&m_closeTimer, &QTimer::timeout, this, &TWait_Form::CloseTimer);
}

void TWait_Form::ShowOver(int mode, QWidget* owner)
{
    if (m_closeTimer.isActive()) {
        m_closeTimer.stop();
        if (owner == OwnerForm) {
            m_shownAt = static_cast<std::int64_t>(Platform::TickCountMs());
            return;
        }
        finishClose();
    } else if (isVisible()) {
        return;
    }
    Mode = mode;
    OwnerForm = owner;
    // Kept above the window it covers, a modal dialog included, by the window manager.
    if (owner) {
        winId();
        owner->window()->winId();
        windowHandle()->setTransientParent(owner->window()->windowHandle());
    }
    show();
    raise();
    repaint();
}

void TWait_Form::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    setFixedSize(FormWidth, FormHeight);
    if (OwnerForm) {
        const QRect o = OwnerForm->frameGeometry();
        move(o.left() + o.width() / 2 - width() / 2, o.top() + o.height() / 2 - height() / 2);
        FitIntoWorkArea(*this);
        // Its enabled state is not touched: a window something else had disabled stays so.
        if (!m_disabledOwner)
            qApp->installEventFilter(this);
        m_disabledOwner = OwnerForm;
    }
    Info_Label->setText(Mode == 1 ? QStringLiteral("... please wait ...") : QString());
    m_shownAt = static_cast<std::int64_t>(Platform::TickCountMs());
}

void TWait_Form::CloseWait()
{
    if (!isVisible() || m_closeTimer.isActive())
        return;
    Wait_Timer.stop();
    CloseTimer();
}

void TWait_Form::CloseTimer()
{
    const std::int64_t shown = static_cast<std::int64_t>(Platform::TickCountMs()) - m_shownAt;
    if (shown >= MinimumShowMs) {
        finishClose();
        return;
    }
    // Waits without a nested event loop, so no handler runs inside the caller's close.
    m_closeTimer.start(static_cast<int>(std::max<std::int64_t>(1, MinimumShowMs - shown)));
}

void TWait_Form::finishClose()
{
    m_closeTimer.stop();
    hide();
}

void TWait_Form::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // However it was hidden (not by the window system, as with its owner minimised), the owner
    // takes its input again.
    if (!event->spontaneous() && m_disabledOwner) {
        qApp->removeEventFilter(this);
        m_disabledOwner = nullptr;
    }
}

bool TWait_Form::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        break;
    default:
        return false;
    }
    // Input for the owner or a control of its window is dropped; other windows (this one, other
    // top-level windows, the owner's own popups) take theirs.
    const auto* widget = qobject_cast<const QWidget*>(watched);
    const QWidget* owner = m_disabledOwner;
    return widget && owner && (widget == owner || owner->isAncestorOf(widget));
}

void TWait_Form::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // The frame over the whole window, 2 pixels wide, transparent inside.
    QPainter p(this);
    const QColor frame = toQColor(clBlack);
    p.fillRect(QRect(0, 0, width(), 2), frame);
    p.fillRect(QRect(0, height() - 2, width(), 2), frame);
    p.fillRect(QRect(0, 0, 2, height()), frame);
    p.fillRect(QRect(width() - 2, 0, 2, height()), frame);
}

} // namespace ctl
