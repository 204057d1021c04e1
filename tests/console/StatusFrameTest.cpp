// The status strip's text fields show what they are given as it is (an address or a count
// from outside is never read as markup).
#include "console/Status_Frame.h"
#include "controls/BevelLabel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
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
