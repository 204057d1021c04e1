/*
 * Holds the run's root folder in one string and builds the folders of tests below it. setRoot must
 * run before rootDir, freshDir and outputDir are used, since they read that string as it stands.
 */
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <stdexcept>

namespace TestEnv {

namespace {
QString g_root;
}

void setRoot(const QString& root) { g_root = root; }

QString rootDir() { return g_root; }

QString freshDir(const QString& name)
{
    // Eight hex digits of a UUID keep apart two calls with one name.
    const QString path = g_root + name + "-" + QUuid::createUuid().toString(QUuid::Id128).left(8) + "/";
    QDir().mkpath(path);
    return path;
}

QByteArray fixture(const QString& relativePath)
{
    QFile f(QString(ORVANTA_FIXTURES_DIR) + "/" + relativePath);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing fixture " + relativePath.toStdString());
    return f.readAll();
}

QString outputDir()
{
#ifdef ORVANTA_TEST_OUTPUT_DIR
    QString dir = ORVANTA_TEST_OUTPUT_DIR;
#else
    QString dir = g_root + "output";
#endif
    QDir().mkpath(dir);
    return dir + "/";
}

} // namespace TestEnv
