#pragma once
// A private world for a console started as a process of its own: its data, configuration, home
// and runtime folders under one root, and the environment that points it there (offscreen). The
// end-to-end tests and the benchmark of the real console start it the same way.

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>

class TConsoleWorld {
public:
    // root ends in a slash; the folders are made, the runtime one private as a session's is.
    explicit TConsoleWorld(const QString& root)
        : Root(root), DataDir(root + "appdata/brakovel/Orvanta/"), RunDir(root + "run/")
    {
        for (const QString& dir : {Root + "appdata", Root + "config", Root + "home", RunDir})
            QDir().mkpath(dir);
        QFile::setPermissions(RunDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("APPDATA", Root + "appdata");
        env.insert("XDG_CONFIG_HOME", Root + "config");
        env.insert("XDG_DATA_HOME", Root + "data");
        env.insert("XDG_RUNTIME_DIR", RunDir);
        env.insert("HOME", Root + "home");
        return env;
    }

    QString Root;
    QString DataDir;
    QString RunDir;
};
