#pragma once
// What start-nagios.sh wrote for the tests about the running Nagios 4 peer (NAGIOS_URL,
// NAGIOS_USER, NAGIOS_PASSWORD), read from the file that ORVANTA_NAGIOS_PEER_ENV names.

#include <QFile>
#include <QMap>
#include <QString>

#include <cstdlib>

inline QMap<QString, QString> NagiosPeerEnv()
{
    QMap<QString, QString> env;
    const char* path = std::getenv("ORVANTA_NAGIOS_PEER_ENV");
    if (!path)
        return env;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return env;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0)
            env[QString::fromUtf8(line.left(eq))] = QString::fromUtf8(line.mid(eq + 1)).trimmed();
    }
    return env;
}
