#include "controls/WaitForm.h"

#include "controls/Colour.h"
#include "platform/TickCount.h"
#include "controls/WorkAreaFit.h"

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
        // Remembered, so that a window something else had disabled stays disabled afterwards.
        m_ownerWasEnabled = OwnerForm->isEnabled();
        m_disabledOwner = OwnerForm;
        OwnerForm->setEnabled(false);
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
    if (m_disabledOwner)
        m_disabledOwner->setEnabled(m_ownerWasEnabled);
    m_disabledOwner = nullptr;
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
