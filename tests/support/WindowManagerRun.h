#pragma once
// Runs tests of this executable again in a child process on a real X server (Xvfb) under a real
// window manager (openbox), which puts a frame with a title bar around each window and places
// them as a desktop does. The suite itself runs offscreen: the child gets its own DISPLAY and the
// xcb platform; the child reads each window's place and frame from the X server. The parent owns the two servers and ends them, by their own process ids, when it
// goes. GUI thread of the test only.

#include <QCoreApplication>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QRegularExpression>
#include <QWidget>
#include <QWindow>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>

#include <signal.h>
#include <sys/types.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace WindowManagerRun {

// Set in the child: its tests run only there.
constexpr const char* ChildVariable = "ORVANTA_WM_CHILD";
// The process id of the child's window manager, which the parent started.
constexpr const char* WindowManagerVariable = "ORVANTA_WM_PID";

inline bool InChild()
{
    return qEnvironmentVariableIsSet(ChildVariable);
}

// What is missing to run under a window manager, or empty.
inline QString Missing()
{
    QStringList missing;
    for (const char* program : {"Xvfb", "openbox"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            missing << QString::fromLatin1(program);
    return missing.isEmpty() ? QString()
                             : missing.join(QStringLiteral(", ")) + QStringLiteral(" not installed (scripts/deps.sh installs them)");
}

class TDesktop {
public:
    // An X screen of the given size with openbox running on it; error says why not.
    bool Start(int width, int height, QString* error)
    {
        // Xvfb picks a free display itself and writes its number to the descriptor given.
        m_xvfb = std::make_unique<QProcess>();
        m_xvfb->setProcessChannelMode(QProcess::SeparateChannels);
        m_xvfb->setStandardOutputFile(QProcess::nullDevice());
        m_xvfb->start(QStringLiteral("sh"),
                      {QStringLiteral("-c"),
                       QStringLiteral("exec Xvfb -displayfd 3 -nolisten tcp -screen 0 %1x%2x24 3>&2 2>/dev/null")
                           .arg(width)
                           .arg(height)});
        if (!m_xvfb->waitForStarted(10000)) {
            *error = QStringLiteral("Xvfb did not start");
            return false;
        }
        QByteArray number;
        QDeadlineTimer deadline(20000);
        m_xvfb->setReadChannel(QProcess::StandardError);
        while (!number.contains('\n') && !deadline.hasExpired() && m_xvfb->state() == QProcess::Running) {
            m_xvfb->waitForReadyRead(200);
            number += m_xvfb->readAllStandardError();
        }
        if (!number.contains('\n')) {
            *error = QStringLiteral("Xvfb gave no display number");
            return false;
        }
        m_display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        m_openbox = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        m_openbox->setProcessEnvironment(env);
        m_openbox->setStandardOutputFile(QProcess::nullDevice());
        m_openbox->setStandardErrorFile(QProcess::nullDevice());
        m_openbox->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!m_openbox->waitForStarted(10000)) {
            *error = QStringLiteral("openbox did not start");
            return false;
        }
        // The window manager is ready once it has claimed the screen (its check window is set).
        QDeadlineTimer ready(20000);
        while (!ready.hasExpired() && !Managed())
            QThread::msleep(50);
        if (!Managed()) {
            *error = QStringLiteral("openbox did not take the screen");
            return false;
        }
        return true;
    }

    // This executable's tests matching filter, started in the child on this screen.
    std::unique_ptr<QProcess> StartChild(const QString& filter) const
    {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QString::fromLatin1(ChildVariable), QStringLiteral("1"));
        env.insert(QString::fromLatin1(WindowManagerVariable), QString::number(m_openbox->processId()));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::MergedChannels);
        child->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
        return child;
    }

    ~TDesktop()
    {
        for (QProcess* p : {m_openbox.get(), m_xvfb.get()})
            if (p && p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(5000)) {
                    p->kill();
                    p->waitForFinished();
                }
            }
    }

private:
    bool Managed() const
    {
        QProcess xprop;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        xprop.setProcessEnvironment(env);
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        if (!xprop.waitForFinished(5000))
            return false;
        return xprop.readAll().contains("window id");
    }

    std::unique_ptr<QProcess> m_xvfb;
    std::unique_ptr<QProcess> m_openbox;
    QString m_display;
};

// The child's window manager held while this lives, as a busy window manager is: the console's
// requests (map, move, resize) wait for it and it answers them all when it goes on.
class TWindowManagerHeld {
public:
    TWindowManagerHeld() : m_pid(qEnvironmentVariableIntValue(WindowManagerVariable))
    {
        m_held = m_pid > 0 && ::kill(m_pid, SIGSTOP) == 0;
    }
    ~TWindowManagerHeld()
    {
        if (m_held)
            ::kill(m_pid, SIGCONT);
    }
    TWindowManagerHeld(const TWindowManagerHeld&) = delete;
    TWindowManagerHeld& operator=(const TWindowManagerHeld&) = delete;
    bool Held() const { return m_held; }

private:
    pid_t m_pid;
    bool m_held = false;
};

// Runs the event loop until pred holds or ms have passed.
template <typename Pred>
bool RunEvents(Pred pred, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!pred() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return pred();
}

// A window as the X server and the window manager hold it: its client rectangle on the screen
// (xwininfo) and the frame the window manager put around it (_NET_FRAME_EXTENTS, which it sets once
// it has framed the window).
struct TXFrame {
    QRect Client;
    std::optional<QMargins> Extents;
    QRect Frame() const { return Client.marginsAdded(Extents.value_or(QMargins())); }
};

inline QString Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(5000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The X window of a top-level widget. Its native window's own id: Qt makes a new X window for a
// hidden window whose stays-on-top hint changed when it shows it again, and the widget's winId()
// still names the old one, which no longer exists.
inline WId XWindowOf(const QWidget& w)
{
    return w.windowHandle() ? w.windowHandle()->winId() : w.winId();
}

inline TXFrame XFrameOf(const QWidget& w)
{
    TXFrame x;
    const QString id = QString::number(XWindowOf(w));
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
inline QString Where(const TXFrame& x)
{
    const QRect f = x.Frame();
    return QStringLiteral("%1,%2 %3x%4 (title bar %5 px)")
        .arg(f.x())
        .arg(f.y())
        .arg(f.width())
        .arg(f.height())
        .arg(x.Extents ? x.Extents->top() : -1);
}

inline bool Framed(const QWidget& w)
{
    return !w.windowFlags().testFlag(Qt::FramelessWindowHint);
}

// The window as the window manager has framed and placed it: it has its frame and does not move
// any more (each fit the frame's arrival starts is a request the window manager answers in turn).
inline TXFrame WaitForTheWindowManager(QWidget& w)
{
    RunEvents([&] { return w.windowHandle() && w.windowHandle()->isExposed(); }, 5000);
    TXFrame last = XFrameOf(w);
    for (int settled = 0, polls = 0; settled < 3 && polls < 100; ++polls) {
        RunEvents([] { return false; }, 50);
        const TXFrame now = XFrameOf(w);
        settled = now.Extents && now.Frame() == last.Frame() ? settled + 1 : 0;
        last = now;
        if (!w.isVisible())
            break;
    }
    return last;
}

// How long a child may run: the children of all screens run at once, within the test's own
// time-out (tests/CMakeLists.txt). Under the sanitizers a child takes about 150 s.
constexpr int ChildMs = 240000;

// The tests of filter in a child on an X screen of each size under openbox, all screens at once:
// what failed, or empty when every child ended well.
inline QString FailuresOnScreens(const QString& filter, std::initializer_list<QSize> screens)
{
    struct TRun {
        QString Size;
        std::unique_ptr<TDesktop> Desktop = std::make_unique<TDesktop>();
        std::unique_ptr<QProcess> Child;
        QString Error;
    };
    std::vector<TRun> runs;
    for (const QSize screen : screens) {
        TRun& run = runs.emplace_back();
        run.Size = QStringLiteral("%1x%2: ").arg(screen.width()).arg(screen.height());
        if (run.Desktop->Start(screen.width(), screen.height(), &run.Error))
            run.Child = run.Desktop->StartChild(filter);
    }
    QString failures;
    const QDeadlineTimer deadline(ChildMs);
    for (TRun& run : runs) {
        if (!run.Child) {
            failures += run.Size + run.Error + QLatin1Char('\n');
            continue;
        }
        QProcess& child = *run.Child;
        bool ended = child.waitForFinished(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        QString output = QString::fromLocal8Bit(child.readAll());
        if (!ended) {
            child.kill();
            child.waitForFinished();
            output += QString::fromLocal8Bit(child.readAll()) + QStringLiteral("\n(the child did not end in time)");
        }
        const bool passed = ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
        // A child that ran nothing passed nothing either.
        if (!passed || !output.contains(QStringLiteral("[  PASSED  ]")) || output.contains(QStringLiteral("[  SKIPPED ]")))
            failures += run.Size + output + QLatin1Char('\n');
    }
    return failures;
}

} // namespace WindowManagerRun
