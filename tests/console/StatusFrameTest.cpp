// The status strip's text fields show what they are given as it is (an address or a count
// from outside is never read as markup).
#include "console/Status_Frame.h"
#include "controls/BevelLabel.h"
#include "controls/CanvasPanelEx.h"
#include "controls/ColorFrames.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

TEST(Status_FrameTest, TextFieldsShowPlainText)
{
    TStatus_Frame frame;
    const QString markup = QStringLiteral("<b>10.0.0.1</b>");
    for (TStripLabel id : {TStripLabel::NagiosServers_Label, TStripLabel::NagiosServersErr_Label,
                           TStripLabel::IpAddr_Label, TStripLabel::AgentNo_Label, TStripLabel::SysStart_CPanel}) {
        frame.SetText(id, markup);
        EXPECT_EQ(frame.Text(id), markup);
    }
    // The fields draw their caption as a plain text: no label of the strip reads markup.
    int shown = 0;
    for (const ctl::TBevelLabel* label : frame.findChildren<ctl::TBevelLabel*>())
        shown += label->Caption() == markup;
    EXPECT_EQ(shown, 5);
    for (const QLabel* label : frame.findChildren<QLabel*>())
        EXPECT_NE(label->text(), markup);
}

TEST(Status_FrameTest, EveryGroupFitsTheCompactWindowAndTheTrapGroupKeepsItsCreatedLook)
{
    TStatus_Frame frame;
    frame.SetText(TStripLabel::IpAddr_Label, QStringLiteral("255.255.255.255"));
    frame.SetText(TStripLabel::SysStart_CPanel, QStringLiteral("2026-12-16 23:59:59"));
    EXPECT_LE(frame.minimumSizeHint().width(), 850);
    // Each group's full name, shown where the strip is wide enough and always as its hint.
    QStringList groups;
    for (const QLabel* label : frame.findChildren<QLabel*>())
        if (label->toolTip().contains(QStringLiteral("TRAP")))
            groups << label->toolTip();
    EXPECT_EQ(groups, QStringList{QStringLiteral("SNMP TRAP Receiver")});
    for (TStripLed led : {TStripLed::TrapConnect_LED, TStripLed::TrapData_Led, TStripLed::TrapRecvErr_Led})
        EXPECT_FALSE(frame.LedOn(led));
    EXPECT_EQ(frame.Text(TStripLabel::TrapPort_Label), QStringLiteral("0"));
    EXPECT_EQ(frame.Text(TStripLabel::TrapCount_Label), QStringLiteral("0"));
}

TEST(Status_FrameTest, TheCompactModeButtonStaysAtTheRightAndShowsColourUnderThePointer)
{
    TStatus_Frame frame;
    // The borderless window has no caption: the strip is what moves it.
    EXPECT_EQ(frame.DragMode, TPanel::dmWindow);
    frame.show();
    for (const QSize size : {QSize(850, 24), QSize(1200, 31)}) {
        frame.resize(size);
        const QToolButton* button = frame.MinMax_TB;
        EXPECT_EQ(button->x(), size.width() - TStatus_Frame::OuterBevelWidth - button->width() - 3);
        EXPECT_EQ(button->y(), size.height() / 2 - button->height() / 2);
    }
    EXPECT_FALSE(frame.MinMaxInColour());
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(frame.MinMax_TB, &enter);
    EXPECT_TRUE(frame.MinMaxInColour());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(frame.MinMax_TB, &leave);
    EXPECT_FALSE(frame.MinMaxInColour());
}

// Every field is as wide as its text; the group names shorten where the strip is narrow (the
// compact window) and show in full where it is wide.
TEST(Status_FrameTest, FieldsFitTheirTextsAndTheGroupNamesShortenOnlyWhenNarrow)
{
    TStatus_Frame frame;
    frame.SetText(TStripLabel::SysStart_CPanel, QStringLiteral("2026-12-16 23:59:59"));
    frame.SetText(TStripLabel::IpAddr_Label, QStringLiteral("255.255.255.255"));
    frame.show();
    const auto fieldsFit = [&] {
        for (const ctl::TBevelLabel* label : frame.findChildren<ctl::TBevelLabel*>())
            if (label->width() < QFontMetrics(label->font()).horizontalAdvance(label->Caption()) + 2)
                return false;
        return true;
    };
    frame.resize(850, 24);
    QCoreApplication::processEvents();
    EXPECT_TRUE(fieldsFit());
    EXPECT_FALSE(frame.FullCaptions());
    frame.resize(1600, 24);
    QCoreApplication::processEvents();
    EXPECT_TRUE(fieldsFit());
    EXPECT_TRUE(frame.FullCaptions());
}

// The status timer gives the strip its counts every second: a count that stays the same changes
// nothing, one that changes is fitted again at once, the group names with it.
TEST(Status_FrameTest, ACountThatChangesIsFittedAgainAndOneThatStaysTheSameKeepsTheStrip)
{
    TStatus_Frame frame;
    frame.show();
    frame.resize(1600, 24);
    QCoreApplication::processEvents();
    const QString wide(200, QLatin1Char('9'));
    struct TStep {
        QString Count;
        bool Full;
    };
    for (const TStep& step : {TStep{"12", true}, TStep{"12", true}, TStep{wide, false}, TStep{wide, false},
                              TStep{"12", true}, TStep{"13", true}}) {
        frame.SetText(TStripLabel::AgentNo_Label, step.Count);
        EXPECT_EQ(frame.Text(TStripLabel::AgentNo_Label), step.Count);
        EXPECT_EQ(frame.FullCaptions(), step.Full) << step.Count.size();
    }
}

namespace {

QRgb At(const QImage& image, const QPoint& p)
{
    return image.pixel(p) & 0xFFFFFF;
}

} // namespace

// The three global state lights are lamp panels: border and a gradient fill in the status lamp
// colours, lit or dim as the state asks (red lit, green and yellow dim here), and the strip is a
// framed panel whose bevel ring the compact button keeps clear of.
TEST(Status_FrameTest, TheGlobalLightsAreLampPanelsOnAFramedStrip)
{
    TStatus_Frame frame;
    frame.resize(850, 24);
    frame.show();
    frame.SetLed(TStripLed::GlobalRed_LED, true);
    frame.SetLed(TStripLed::GlobalGreen_LED, false);
    frame.SetLed(TStripLed::GlobalYellow_LED, false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame.LedOn(TStripLed::GlobalRed_LED));
    EXPECT_FALSE(frame.LedOn(TStripLed::GlobalGreen_LED));
    const QImage shot = frame.grab().toImage();
    struct TCase {
        TStripLed led;
        QRgb border, top, bottom;
    };
    const TCase cases[] = {
        {TStripLed::GlobalRed_LED, 0xFF0000, 0xFF0000, 0xFF8000},
        {TStripLed::GlobalGreen_LED, 0x008000, 0x008000, 0x004000},
        {TStripLed::GlobalYellow_LED, 0x808000, 0x808000, 0x515100},
    };
    for (const TCase& c : cases) {
        ctl::TCanvasPanelEx* lamp = frame.Lamp(c.led);
        ASSERT_TRUE(lamp);
        const QRect r(lamp->mapTo(&frame, QPoint(0, 0)), lamp->size());
        SCOPED_TRACE(lamp->objectName().toStdString());
        EXPECT_EQ(At(shot, QPoint(r.center().x(), r.top())), c.border);
        EXPECT_EQ(At(shot, QPoint(r.left(), r.center().y())), c.border);
        // The fill runs from its first colour at the top to its second at the bottom.
        const QColor top = QColor::fromRgb(At(shot, QPoint(r.center().x(), r.top() + 1)));
        const QColor bottom = QColor::fromRgb(At(shot, QPoint(r.center().x(), r.bottom() - 1)));
        const QColor first = QColor::fromRgb(c.top), second = QColor::fromRgb(c.bottom);
        EXPECT_LE(std::abs(top.red() - first.red()) + std::abs(top.green() - first.green()), 40) << top.name().toStdString();
        EXPECT_LE(std::abs(bottom.red() - second.red()) + std::abs(bottom.green() - second.green()), 40)
            << bottom.name().toStdString();
    }
    // The bevel ring: the light side at the top left, the dark side at the bottom right.
    const QRgb light = 0x707080, dark = 0x080810;
    EXPECT_EQ(At(shot, QPoint(300, 0)), light);
    EXPECT_EQ(At(shot, QPoint(0, 12)), light);
    EXPECT_EQ(At(shot, QPoint(300, 23)), dark);
    EXPECT_EQ(At(shot, QPoint(849, 12)), dark);
    ASSERT_TRUE(frame.StatusColor_Frame);
    EXPECT_EQ(frame.StatusColor_Frame->BevelOuterSub().bpWidth(), TStatus_Frame::OuterBevelWidth);
    const QRect button(frame.MinMax_TB->mapTo(&frame, QPoint(0, 0)), frame.MinMax_TB->size());
    EXPECT_LT(button.right(), 850 - TStatus_Frame::OuterBevelWidth);
    shot.save(TestEnv::outputDir() + "status_strip_lamps.png");
}

// A drag that starts on the strip's framed panel, between the groups, moves the window.
TEST(Status_FrameTest, ADragOnTheFramedPanelMovesTheWindow)
{
    QWidget window;
    window.setGeometry(100, 100, 850, 60);
    auto* frame = new TStatus_Frame(&window);
    frame->setGeometry(0, 36, 850, 24);
    window.show();
    QCoreApplication::processEvents();
    QWidget* panel = frame->StatusColor_Frame;
    ASSERT_TRUE(panel && panel->childAt(QPoint(1, 12)) == nullptr);
    const QPoint from(1, 12);
    const QPoint start = window.pos();
    const auto send = [&](QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), QPointF(panel->mapToGlobal(at)), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(panel, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, from + QPoint(30, 10), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, from + QPoint(30, 10), Qt::NoButton);
    EXPECT_EQ(window.pos(), start + QPoint(30, 10));
}
