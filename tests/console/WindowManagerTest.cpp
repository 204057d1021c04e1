// The console's windows under a real window manager: on an X screen of 1280x720 (and of 1280x800,
// where the settings dialog's full height just fits without its title bar) with openbox, every
// window's frame, the title bar the window manager adds included, lies inside the work area: the
// main window, the settings dialog as the main window opens it, every other dialog and window the
// start-up made (the agent, region and server dialogs among them) and a message box. A site
// window that is arranged again stays where it is.
#include "console/SnmpClientMain_Form.h"

#include "controls/CommonDialogs.h"
#include "controls/DialogSeam.h"
#include "platform/Screens.h"
#include "tests/console/RunningConsole.h"
#include "tests/support/WindowManagerRun.h"
#include "ui/views/ClientTop_Frame.h"
#include "ui/views/ClusterSiteView_Form.h"
#include "ui/views/ConsoleViews.h"
#include "ui/views/TreeViewCommands.h"
#include "controls/CanvasPanelEx.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QMargins>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A window as the X server and the window manager hold it: its client rectangle on the screen
// (xwininfo) and the frame the window manager put around it (_NET_FRAME_EXTENTS, which it sets once
// it has framed the window).
struct TXFrame {
    QRect Client;
    std::optional<QMargins> Extents;
    QRect Frame() const { return Client.marginsAdded(Extents.value_or(QMargins())); }
};

QString Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(5000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

TXFrame XFrameOf(const QWidget& w)
{
    TXFrame x;
    const QString id = QString::number(w.winId());
    const QString info = Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    const auto number = [&](const char* label) {
        const QRegularExpressionMatch m = QRegularExpression(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)")).match(info);
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    };
    x.Client = QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
    const QString prop = Run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(prop);
    if (m.hasMatch())
        x.Extents = QMargins(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(2).toInt(), m.captured(4).toInt());
    return x;
}

// Where a window lies as the window manager shows it, frame included.
QString Where(const TXFrame& x)
{
    const QRect f = x.Frame();
    return QStringLiteral("%1,%2 %3x%4 (title bar %5 px)")
        .arg(f.x())
        .arg(f.y())
        .arg(f.width())
        .arg(f.height())
        .arg(x.Extents ? x.Extents->top() : -1);
}

bool Framed(const QWidget& w)
{
    return !w.windowFlags().testFlag(Qt::FramelessWindowHint);
}

// The window as the window manager has framed and placed it: it has its frame and does not move
// any more (each fit the frame's arrival starts is a request the window manager answers in turn).
TXFrame WaitForTheWindowManager(QWidget& w)
{
    WindowTest::RunUntil([&] { return w.windowHandle() && w.windowHandle()->isExposed(); }, 5000);
    TXFrame last = XFrameOf(w);
    for (int settled = 0, polls = 0; settled < 3 && polls < 100; ++polls) {
        WindowTest::RunUntil([] { return false; }, 50);
        const TXFrame now = XFrameOf(w);
        settled = now.Extents && now.Frame() == last.Frame() ? settled + 1 : 0;
        last = now;
        if (!w.isVisible())
            break;
    }
    return last;
}

class WindowManagerChild : public TRunningConsole {
protected:
    void SetUp() override
    {
        if (!WindowManagerRun::InChild())
            GTEST_SKIP() << "runs in the child process of WindowManager.* only";
        TRunningConsole::SetUp();
        // The screens as the X server and the window manager give them.
        Platform::SetScreens(nullptr);
        workArea = QGuiApplication::primaryScreen()->availableGeometry();
    }

    void Inside(QWidget& w, const QString& name)
    {
        const TXFrame x = WaitForTheWindowManager(w);
        // A window of the console's own painted frame has none from the window manager.
        if (Framed(w) && !(x.Extents && x.Extents->top() > 0))
            faults << name + QStringLiteral(" has no title bar: ") + Where(x);
        if (!workArea.contains(x.Frame()))
            faults << name + QStringLiteral(" lies at ") + Where(x);
    }

    QRect workArea;
    QStringList faults;
};

TEST_F(WindowManagerChild, EveryWindowsFrameLiesInsideTheWorkArea)
{
    WriteAgentList();
    Start();
    ASSERT_TRUE(WindowTest::RunUntil([&] { return form->isVisible(); }));
    Inside(*form, QStringLiteral("the main window"));

    // The settings dialog as the operator opens it, at its full height.
    bool settingsShown = false;
    ctl::DialogSeam::setNextHandler([&](QDialog& d) {
        d.show();
        settingsShown = true;
        Inside(d, QStringLiteral("the settings dialog"));
        d.hide();
        return int(QDialog::Rejected);
    });
    form->ShowSettingsDialog();
    EXPECT_TRUE(settingsShown);

    // A message box.
    ctl::DialogSeam::setNextHandler([&](QDialog& d) {
        d.show();
        Inside(d, QStringLiteral("a message box"));
        d.hide();
        return 1;
    });
    ctl::ShowMsgDlg(ctl::TMsgDlgType::mtConfirmation, QStringLiteral("brakovel-Orvanta"),
                    QStringLiteral("Delete the selected Nagios-Server entry! Are you sure?"), QStringLiteral("Yes"),
                    QStringLiteral("Cancel"), QString(), 0, 0, -1, 2);

    // Every other window of the start-up, one of each kind, as the program opens it.
    QSet<QString> kinds;
    int dialogs = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const QString name = QString::fromLatin1(w->metaObject()->className());
        if (w == form.get() || w->inherits("QMenu") || w->inherits("QTipLabel") || w->inherits("QComboBoxPrivateContainer")
            || w->windowType() == Qt::Desktop || kinds.contains(name))
            continue;
        // Shown over a busy window by the work itself; tiles wait in their pool; bare widgets are
        // none of the console's windows.
        if (w->inherits("ctl::TWait_Form") || w->inherits("TSNMPClient_Frame") || w->inherits("TStatusView_Frame")
            || name == "QWidget")
            continue;
        kinds.insert(name);
        if (auto* dialog = qobject_cast<QDialog*>(w)) {
            ++dialogs;
            ctl::DialogSeam::setNextHandler([&](QDialog& d) {
                d.show();
                Inside(d, name);
                d.hide();
                return int(QDialog::Rejected);
            });
            ctl::DialogSeam::exec(*dialog);
            continue;
        }
        const bool wasShown = w->isVisible();
        w->show();
        Inside(*w, name);
        if (!wasShown)
            w->hide();
    }
    EXPECT_TRUE(kinds.contains("TSetupAgentNode_Form") && kinds.contains("TSetupRegionNode_Form")
                && kinds.contains("TSetupNagiosSvr_Form"))
        << QStringList(kinds.values()).join(' ').toStdString();
    EXPECT_GE(dialogs, 5);
    EXPECT_TRUE(faults.isEmpty()) << "work area " << workArea.width() << "x" << workArea.height() << ":\n"
                                  << faults.join('\n').toStdString();
    form->ShutdownConsole();
}

// The site window stays where it opened when it is arranged again (its "+" button expands every
// tile), the first time and after it was closed and opened again.
TEST_F(WindowManagerChild, TheSiteWindowStaysWhereItIsWhenItIsArrangedAgain)
{
    WriteAgentList();
    Start();
    ASSERT_TRUE(WindowTest::RunUntil([&] { return form->isVisible(); }));
    TClusterEntry* entry = NodeOfKind(nkCluster)->Data.ClusterEntry;
    TClusterSiteView_Form* site = TConsoleViews::SiteFormOf(entry);
    ASSERT_TRUE(site);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first opening" : "opened again");
        if (!site->isVisible())
            form->Views().Commands().ToggleClusterSiteView(entry);
        ASSERT_TRUE(site->isVisible());
        const QPoint opened = WaitForTheWindowManager(*site).Frame().topLeft();
        EXPECT_NE(opened, QPoint(0, 0));
        ctl::TCanvasPanelEx* plus = site->ClientTop_Frame1->MaximizeAll_TB;
        QTest::mouseClick(plus, Qt::LeftButton, {}, plus->rect().center());
        const TXFrame arranged = WaitForTheWindowManager(*site);
        EXPECT_EQ(arranged.Frame().topLeft(), opened) << Where(arranged).toStdString();
        EXPECT_TRUE(workArea.contains(arranged.Frame())) << Where(arranged).toStdString();
        form->Views().Commands().ToggleClusterSiteView(entry);
        ASSERT_FALSE(site->isVisible());
    }
    form->ShutdownConsole();
}

// The parent: the child above on each screen size, under Xvfb and openbox.
TEST(WindowManager, TheConsolesWindowsLieWhollyInsideTheWorkAreaFramesIncluded)
{
    if (WindowManagerRun::InChild())
        GTEST_SKIP() << "the child runs its own part";
    const QString missing = WindowManagerRun::Missing();
    if (!missing.isEmpty())
        GTEST_SKIP() << "no window manager to test under: " << missing.toStdString();
    for (const QSize screen : {QSize(1280, 720), QSize(1280, 800)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()).toStdString());
        WindowManagerRun::TDesktop desktop;
        QString error;
        ASSERT_TRUE(desktop.Start(screen.width(), screen.height(), &error)) << error.toStdString();
        QString output;
        const int code = desktop.RunChild(QStringLiteral("WindowManagerChild.*"), &output);
        EXPECT_EQ(code, 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 2 tests")) << output.toStdString();
    }
}

} // namespace
