// The status strip's text fields show what they are given as it is (an address or a count
// from outside is never read as markup).
#include "console/Status_Frame.h"

#include <QCoreApplication>
#include <QEvent>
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
    int shown = 0;
    for (const QLabel* label : frame.findChildren<QLabel*>()) {
        if (label->text() != markup)
            continue;
        ++shown;
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
    EXPECT_EQ(shown, 5);
}

TEST(Status_FrameTest, EveryGroupFitsTheCompactWindowAndTheTrapGroupKeepsItsCreatedLook)
{
    TStatus_Frame frame;
    frame.SetText(TStripLabel::IpAddr_Label, QStringLiteral("255.255.255.255"));
    frame.SetText(TStripLabel::SysStart_CPanel, QStringLiteral("2026-12-16 23:59:59"));
    EXPECT_LE(frame.minimumSizeHint().width(), 850);
    QStringList groups;
    for (const QLabel* label : frame.findChildren<QLabel*>())
        if (label->text().contains(QStringLiteral("TRAP")))
            groups << label->text();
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
