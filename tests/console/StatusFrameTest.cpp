// The status strip's text fields show what they are given as it is (an address or a count
// from outside is never read as markup).
#include "console/Status_Frame.h"

#include <QLabel>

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
