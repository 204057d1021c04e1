#include "console/Status_Frame.h"

#include "controls/LedLabel.h"

#include <QHBoxLayout>
#include <QLabel>

TStatus_Frame::TStatus_Frame(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(32, 32, 48));
    pal.setColor(QPalette::WindowText, QColor(220, 220, 220));
    setPalette(pal);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    auto group = [&](const QString& caption) {
        auto* title = new QLabel(caption, this);
        row->addSpacing(8);
        row->addWidget(title);
    };
    auto led = [&](TStripLed id, ctl::TColorLed colour) {
        auto* widget = new ctl::TLedLabel(this);
        widget->LedColor().setLlColor(colour);
        widget->LedShape().setShShape(ctl::TPanelShape::psEllipse);
        widget->setFixedSize(14, 14);
        m_leds[id] = widget;
        row->addWidget(widget);
    };
    auto label = [&](TStripLabel id, const QString& initial) {
        auto* widget = new QLabel(initial, this);
        widget->setTextFormat(Qt::PlainText);
        m_labels[id] = widget;
        row->addWidget(widget);
    };
    using ctl::TColorLed;
    const TColorLed green = TColorLed::lcdGreen, yellow = TColorLed::lcdYellow, red = TColorLed::lcdRed,
                    blue = TColorLed::lcdBlue;

    group(QStringLiteral("State"));
    led(TStripLed::GlobalGreen_LED, green);
    led(TStripLed::GlobalYellow_LED, yellow);
    led(TStripLed::GlobalRed_LED, red);
    group(QStringLiteral("NAGIOS"));
    led(TStripLed::NagiosOn_Led, green);
    led(TStripLed::NagiosData_Led, blue);
    label(TStripLabel::NagiosServers_Label, QStringLiteral("0"));
    led(TStripLed::NagiosErr_Led, red);
    label(TStripLabel::NagiosServersErr_Label, QStringLiteral("0"));
    group(QStringLiteral("Orvanta-IP"));
    led(TStripLed::Bind_Led, green);
    label(TStripLabel::IpAddr_Label, QString());
    group(QStringLiteral("Map-Status"));
    led(TStripLed::MapApp_LED, green);
    led(TStripLed::MapIpc_LED, green);
    led(TStripLed::MapData_LED, blue);
    led(TStripLed::IpcErr_LED, red);
    group(QStringLiteral("System"));
    led(TStripLed::Admin_Led, yellow);
    led(TStripLed::SSL_Led, green);
    label(TStripLabel::AgentNo_Label, QStringLiteral("0"));
    label(TStripLabel::SysStart_CPanel, QString());
    row->addStretch(1);
}

bool TStatus_Frame::LedOn(TStripLed led) const
{
    auto it = m_leds.find(led);
    return it != m_leds.end() && it->second->LedOn();
}

void TStatus_Frame::SetLed(TStripLed led, bool on)
{
    if (auto it = m_leds.find(led); it != m_leds.end())
        it->second->setLedOn(on);
}

void TStatus_Frame::SetText(TStripLabel label, const QString& text)
{
    if (auto it = m_labels.find(label); it != m_labels.end())
        it->second->setText(text);
}

QString TStatus_Frame::Text(TStripLabel label) const
{
    auto it = m_labels.find(label);
    return it != m_labels.end() ? it->second->text() : QString();
}
