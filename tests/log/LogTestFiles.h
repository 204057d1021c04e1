#pragma once
// Small file helpers of the log tests.

#include "tests/support/TestEnv.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace LogTestFiles {

// Writes text into a fresh folder's file bareName; returns the full name.
inline QString writeFresh(const QString& dirName, const QString& bareName, const QByteArray& text)
{
    const QString name = TestEnv::freshDir(dirName) + bareName;
    QFile f(name);
    if (f.open(QIODevice::WriteOnly))
        f.write(text);
    return name;
}

inline QByteArray readAll(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace LogTestFiles
