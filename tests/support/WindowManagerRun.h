#pragma once
// Runs tests of this executable again in a child process on a real X server (Xvfb) under a real
// window manager (openbox), which puts a frame with a title bar around each window and places
// them as a desktop does. The suite itself runs offscreen: the child gets its own DISPLAY and the
// xcb platform. The parent owns the two servers and ends them, by their own process ids, when it
// goes. GUI thread of the test only.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>

#include <memory>

namespace WindowManagerRun {

// Set in the child: its tests run only there.
constexpr const char* ChildVariable = "ORVANTA_WM_CHILD";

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

    // This executable's tests matching filter, in the child; its exit code, output in output.
    int RunChild(const QString& filter, QString* output) const
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QString::fromLatin1(ChildVariable), QStringLiteral("1"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
        if (!child.waitForFinished(100000)) {
            child.kill();
            child.waitForFinished();
            *output = QString::fromLocal8Bit(child.readAll()) + QStringLiteral("\n(the child did not end in time)");
            return -1;
        }
        *output = QString::fromLocal8Bit(child.readAll());
        return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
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

} // namespace WindowManagerRun
