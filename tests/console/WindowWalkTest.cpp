// Walks the windows of the running console: the main window as it starts, at its default width
// and in compact mode, and every other window and dialog the start-up created, each shown at its
// default size. In all of them every text must be readable. Pictures of them go to the test
// output for a person to look at.
#include "console/SnmpClientMain_Form.h"
#include "console/Status_Frame.h"
#include "tests/console/RunningConsole.h"
#include "tests/console/TextFit.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QSet>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class WindowWalk : public TRunningConsole {
protected:
    // The strip's fields at their longest.
    void FillStrip()
    {
        TStatus_Frame* strip = form->Status_Frame();
        strip->SetText(TStripLabel::NagiosServers_Label, QStringLiteral("99"));
        strip->SetText(TStripLabel::NagiosServersErr_Label, QStringLiteral("99"));
        strip->SetText(TStripLabel::IpAddr_Label, QStringLiteral("255.255.255.255"));
        strip->SetText(TStripLabel::AgentNo_Label, QStringLiteral("10000"));
        strip->SetText(TStripLabel::SysStart_CPanel, QStringLiteral("2026-12-16 23:59:59"));
        QCoreApplication::processEvents();
    }

    static void Save(QWidget& window, const QString& name)
    {
        EXPECT_TRUE(window.grab().save(TestEnv::outputDir() + name + ".png")) << name.toStdString();
    }

    // The windows of the console besides the main window: made by the start-up, hidden.
    // One of each kind: a pool of equal windows (the site tiles) is walked by its first.
    std::vector<QWidget*> OtherWindows()
    {
        std::vector<QWidget*> windows;
        QSet<QString> kinds;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != form.get() && w->isWindow() && !w->inherits("QMenu") && !w->inherits("QTipLabel")
                && !w->inherits("QComboBoxPrivateContainer") && w->windowType() != Qt::Desktop
                && !kinds.contains(QString::fromLatin1(w->metaObject()->className()))) {
                kinds.insert(QString::fromLatin1(w->metaObject()->className()));
                windows.push_back(w);
            }
        return windows;
    }
};

QString Joined(const QStringList& faults)
{
    return faults.join(QLatin1Char('\n'));
}

TEST_F(WindowWalk, TheMainWindowsTextsCanBeReadAtItsDefaultWidthAndInCompactMode)
{
    WriteAgentList();
    Start();
    ASSERT_TRUE(WindowTest::RunUntil([&] { return form->isVisible(); }));
    FillStrip();
    EXPECT_EQ(form->width(), 850);
    EXPECT_TRUE(TextFit::CutTexts(form.get()).isEmpty()) << qPrintable(Joined(TextFit::CutTexts(form.get())));
    Save(*form, "main_window_850");

    // Compact mode as the operator reaches it: a click on the strip's button.
    QToolButton* button = form->Status_Frame()->MinMax_TB;
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    ASSERT_TRUE(form->CompactMode());
    QCoreApplication::processEvents();
    EXPECT_EQ(form->width(), 850);
    EXPECT_TRUE(TextFit::CutTexts(form.get()).isEmpty()) << qPrintable(Joined(TextFit::CutTexts(form.get())));
    Save(*form, "main_window_compact_strip");
    form->ShutdownConsole();
}

TEST_F(WindowWalk, EveryOtherWindowsTextsCanBeReadAtItsDefaultSize)
{
    WriteAgentList();
    Start();
    ASSERT_TRUE(WindowTest::RunUntil([&] { return form->isVisible(); }));
    int walked = 0;
    for (QWidget* window : OtherWindows()) {
        const bool wasShown = window->isVisible();
        window->show();
        QCoreApplication::processEvents();
        ++walked;
        const QStringList faults = TextFit::CutTexts(window);
        EXPECT_TRUE(faults.isEmpty()) << faults.size() << " " << Joined(faults).toStdString();
        QString name = window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                      : window->objectName();
        Save(*window, QStringLiteral("window_") + name);
        if (!wasShown)
            window->hide();
    }
    EXPECT_GE(walked, 10);
    form->ShutdownConsole();
}

} // namespace
