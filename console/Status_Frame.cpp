#include "console/Status_Frame.h"

#include "controls/BevelLabel.h"
#include "controls/ButtonLooks.h"
#include "controls/CanvasPanelEx.h"
#include "controls/ColorFrames.h"
#include "controls/LedLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QMouseEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int MinMaxSize = 18;

// The compact-mode button's picture: a window over a narrow strip, in colour.
QImage MinMaxPicture()
{
    QImage image(MinMaxSize - 4, MinMaxSize - 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(40, 110, 220));
    p.setBrush(QColor(120, 180, 250));
    p.drawRect(1, 1, image.width() - 3, image.height() / 2 - 1);
    p.setBrush(QColor(250, 180, 40));
    p.drawRect(1, image.height() - 4, image.width() - 3, 2);
    return image;
}

} // namespace

TStatus_Frame::TStatus_Frame(QWidget* parent) : TPanel(parent)
{
    // The borderless window has no caption to drag: the strip moves it.
    DragMode = dmWindow;
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(32, 32, 48));
    pal.setColor(QPalette::WindowText, QColor(220, 220, 220));
    setPalette(pal);

    // The strip is a framed panel: its bevel ring around the groups, the button kept clear of it.
    StatusColor_Frame = new ctl::TColorFrames(this);
    StatusColor_Frame->setObjectName(QStringLiteral("StatusColor_Frame"));
    StatusColor_Frame->BevelMain().setBmBkgndColor(StripColour);
    StatusColor_Frame->BevelOuterSub().setBpFill(ctl::TBevelFill::bfNone);
    // An unshaded outer ring draws its second colour at the top and the left: raised, as the
    // frame's own grey and white are.
    StatusColor_Frame->BevelOuterSub().setBpColor1(BevelDark);
    StatusColor_Frame->BevelOuterSub().setBpColor2(BevelLight);
    StatusColor_Frame->BevelOuterSub().setBpWidth(OuterBevelWidth);
    // A press on the frame drags the window as one on the strip does.
    StatusColor_Frame->installEventFilter(this);
    auto* whole = new QHBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(StatusColor_Frame);
    QWidget* const inside = StatusColor_Frame;

    auto* row = new QHBoxLayout(inside);
    row->setContentsMargins(2, 0, 2, 0);
    // The strip must fit the compact window's 850 pixels with all its groups.
    row->setSpacing(2);
    auto group = [&](const QString& caption, const QString& shortCaption) {
        auto* title = new QLabel(caption, inside);
        title->setToolTip(caption);
        // The strip's least width counts the short name, whichever name shows.
        title->setMinimumWidth(title->fontMetrics().horizontalAdvance(shortCaption));
        m_captions.push_back({title, caption, shortCaption});
        row->addSpacing(5);
        row->addWidget(title);
    };
    auto lamp = [&](TStripLed id, const char* name, int colour) {
        auto* widget = new ctl::TCanvasPanelEx(inside);
        widget->setObjectName(QString::fromLatin1(name));
        widget->Fill().setFpKind(ctl::TFillKind::fkGrad);
        widget->Fill().setFpStyle(ctl::TGradStyle::gsVertical);
        // A lamp is its border line and its fill: no bevel between them.
        widget->BevelProp().setBpWidth(0);
        widget->setFixedSize(LedSize, LedSize);
        m_lamps[id] = {widget, colour, false};
        ShowLamp(m_lamps[id]);
        row->addWidget(widget);
    };
    auto led = [&](TStripLed id, ctl::TColorLed colour) {
        auto* widget = new ctl::TLedLabel(inside);
        widget->LedColor().setLlColor(colour);
        widget->LedShape().setShShape(ctl::TPanelShape::psEllipse);
        widget->setFixedSize(LedSize, LedSize);
        m_leds[id] = widget;
        row->addWidget(widget);
    };
    auto label = [&](TStripLabel id, const QString& initial) {
        auto* widget = new ctl::TBevelLabel(inside);
        widget->LabelFill().setFpColor1(0x281818);
        widget->LabelBevelOuter().setBpWidth(1);
        widget->LabelBevelOuter().setBpColor1(0x605050);
        widget->LabelBevelOuter().setBpColor2(0x907878);
        widget->setFontColor(0xDCDCDC);
        m_labels[id] = widget;
        row->addWidget(widget);
        SetText(id, initial);
    };
    using ctl::TColorLed;
    const TColorLed green = TColorLed::lcdGreen, yellow = TColorLed::lcdYellow, red = TColorLed::lcdRed,
                    blue = TColorLed::lcdBlue;

    group(QStringLiteral("State"), QStringLiteral("State"));
    // The global state lights are lamp panels in the status lamp colours, dim at the start.
    lamp(TStripLed::GlobalGreen_LED, "GlobalGreen_LED", 1);
    lamp(TStripLed::GlobalYellow_LED, "GlobalYellow_LED", 2);
    lamp(TStripLed::GlobalRed_LED, "GlobalRed_LED", 3);
    group(QStringLiteral("NAGIOS"), QStringLiteral("NAGIOS"));
    led(TStripLed::NagiosOn_Led, green);
    led(TStripLed::NagiosData_Led, blue);
    label(TStripLabel::NagiosServers_Label, QStringLiteral("0"));
    led(TStripLed::NagiosErr_Led, red);
    label(TStripLabel::NagiosServersErr_Label, QStringLiteral("0"));
    group(QStringLiteral("Orvanta-IP"), QStringLiteral("IP"));
    led(TStripLed::Bind_Led, green);
    label(TStripLabel::IpAddr_Label, QString());
    // The console receives no traps: the group keeps the look it is created with.
    group(QStringLiteral("SNMP TRAP Receiver"), QStringLiteral("TRAP"));
    led(TStripLed::TrapConnect_LED, green);
    led(TStripLed::TrapData_Led, blue);
    led(TStripLed::TrapRecvErr_Led, red);
    label(TStripLabel::TrapPort_Label, QStringLiteral("0"));
    label(TStripLabel::TrapCount_Label, QStringLiteral("0"));
    group(QStringLiteral("Map-Status"), QStringLiteral("Map"));
    led(TStripLed::MapApp_LED, green);
    led(TStripLed::MapIpc_LED, green);
    led(TStripLed::MapData_LED, blue);
    led(TStripLed::IpcErr_LED, red);
    group(QStringLiteral("System"), QStringLiteral("Sys"));
    led(TStripLed::Admin_Led, yellow);
    led(TStripLed::SSL_Led, green);
    label(TStripLabel::AgentNo_Label, QStringLiteral("0"));
    label(TStripLabel::SysStart_CPanel, QString());
    row->addStretch(1);
    // Room for the button, which is placed by hand over the strip's right end.
    row->addSpacing(MinMaxSize + OuterBevelWidth + 3);

    const QImage colour = MinMaxPicture();
    m_minMaxColourIcon = QIcon(QPixmap::fromImage(colour));
    m_minMaxGreyIcon = QIcon(QPixmap::fromImage(colour.convertToFormat(QImage::Format_Grayscale8)));
    MinMax_TB = new QToolButton(inside);
    MinMax_TB->setObjectName(QStringLiteral("MinMax_TB"));
    MinMax_TB->setAutoRaise(true);
    MinMax_TB->setFixedSize(MinMaxSize, MinMaxSize);
    MinMax_TB->setIconSize(QSize(MinMaxSize - 4, MinMaxSize - 4));
    MinMax_TB->setToolTip(QStringLiteral("Compact mode"));
    MinMax_TB->installEventFilter(this);
    ShowMinMaxPicture(false);
    Status_FrameResize();
}

void TStatus_Frame::Status_FrameResize()
{
    MinMax_TB->move(width() - OuterBevelWidth - MinMax_TB->width() - 3, height() / 2 - MinMax_TB->height() / 2);
}

void TStatus_Frame::resizeEvent(QResizeEvent* event)
{
    TPanel::resizeEvent(event);
    Status_FrameResize();
    FitCaptions();
}

void TStatus_Frame::FitCaptions()
{
    // The group names in full where the strip has room for them, else their short forms: the
    // values are what the strip must always show whole.
    int extra = 0;
    for (const TCaption& c : m_captions)
        extra += c.Label->fontMetrics().horizontalAdvance(c.Full) - c.Label->minimumWidth();
    // The groups' row inside the frame's ring decides, whatever the frame asks of the strip.
    const QMargins ring = StatusColor_Frame->contentsMargins();
    const int least = StatusColor_Frame->layout()->minimumSize().width() + ring.left() + ring.right();
    const bool full = least + extra <= width();
    m_fittedWhileVisible = m_fittedWhileVisible || isVisible();
    for (const TCaption& c : m_captions) {
        const QString& text = full ? c.Full : c.Short;
        if (c.Label->text() != text)
            c.Label->setText(text);
    }
}

bool TStatus_Frame::FullCaptions() const
{
    return std::all_of(m_captions.begin(), m_captions.end(), [](const TCaption& c) { return c.Label->text() == c.Full; });
}

bool TStatus_Frame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == StatusColor_Frame) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            mousePressEvent(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseMove:
            mouseMoveEvent(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseButtonRelease:
            mouseReleaseEvent(static_cast<QMouseEvent*>(event));
            return true;
        default:
            break;
        }
    }
    if (watched == MinMax_TB) {
        if (event->type() == QEvent::Enter)
            ShowMinMaxPicture(true);
        else if (event->type() == QEvent::Leave)
            ShowMinMaxPicture(false);
    }
    return TPanel::eventFilter(watched, event);
}

void TStatus_Frame::ShowMinMaxPicture(bool colour)
{
    m_minMaxColour = colour;
    MinMax_TB->setIcon(colour ? m_minMaxColourIcon : m_minMaxGreyIcon);
}

bool TStatus_Frame::LedOn(TStripLed led) const
{
    if (auto lamp = m_lamps.find(led); lamp != m_lamps.end())
        return lamp->second.On;
    auto it = m_leds.find(led);
    return it != m_leds.end() && it->second->LedOn();
}

void TStatus_Frame::SetLed(TStripLed led, bool on)
{
    if (auto lamp = m_lamps.find(led); lamp != m_lamps.end()) {
        lamp->second.On = on;
        ShowLamp(lamp->second);
        return;
    }
    if (auto it = m_leds.find(led); it != m_leds.end())
        it->second->setLedOn(on);
}

void TStatus_Frame::ShowLamp(const TLamp& lamp)
{
    ctl::SetStatusLedColor(lamp.Panel, lamp.Colour, lamp.On ? 0 : 1, LampBorderWidth);
}

ctl::TCanvasPanelEx* TStatus_Frame::Lamp(TStripLed led) const
{
    auto it = m_lamps.find(led);
    return it != m_lamps.end() ? it->second.Panel : nullptr;
}

void TStatus_Frame::SetText(TStripLabel label, const QString& text)
{
    auto it = m_labels.find(label);
    if (it == m_labels.end())
        return;
    ctl::TBevelLabel* widget = it->second;
    // The field is as wide as its text, so a count or a time is never cut.
    const QFontMetrics metrics(widget->font());
    const int bevels = widget->LabelBevelOuter().bpWidth() + widget->LabelBevelInner().bpWidth();
    const QSize size(std::max(metrics.horizontalAdvance(text), metrics.horizontalAdvance(QLatin1Char('0'))) + 2 * bevels + 6,
                     metrics.height() + 2 * bevels + 2);
    // The status timer sets its counts every second; one that stayed the same changes nothing
    // the fit of the group names depends on.
    if (widget->size() == size && widget->Caption() == text && (m_fittedWhileVisible || !isVisible()))
        return;
    if (widget->size() != size)
        widget->setFixedSize(size);
    widget->setCaption(text);
    if (isVisible())
        FitCaptions();
}

QString TStatus_Frame::Text(TStripLabel label) const
{
    auto it = m_labels.find(label);
    return it != m_labels.end() ? it->second->Caption() : QString();
}
