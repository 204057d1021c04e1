// GoogleTest main of every test executable: a private data folder first, then the Qt
// application object (QApplication for widget tests, QCoreApplication otherwise).

#include "tests/support/TestEnv.h"

#ifdef ORVANTA_TEST_WIDGETS
#include <QApplication>
#else
#include <QCoreApplication>
#endif
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace TestEnv {
// TestEnv.h does not declare this setter; its definition is in TestEnv.cpp.
void setRoot(const QString& root);
}

int main(int argc, char** argv)
{
    // Declared before the application object, so it is destroyed after it and the folder goes
    // last.
    QTemporaryDir tmp(QDir::tempPath() + "/orvanta-test-XXXXXX");
    if (!tmp.isValid())
        return 2;
    const QString root = tmp.path() + "/";
    TestEnv::setRoot(root);
    QDir().mkpath(root + "appdata");
    QDir().mkpath(root + "config");
    QDir().mkpath(root + "data");
    // Qt reads its platform name while the application object is made, so the environment must be
    // complete above that line.
    setenv("APPDATA", (root + "appdata").toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", (root + "config").toLocal8Bit().constData(), 1);
    setenv("XDG_DATA_HOME", (root + "data").toLocal8Bit().constData(), 1);
    // A platform given from outside stays, as the xcb that WindowManagerRun sets for its child.
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    ::testing::InitGoogleTest(&argc, argv);
#ifdef ORVANTA_TEST_WIDGETS
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
