// What the real console leaves on disk after a start and a close: every file readable by the
// user only, every folder it made closed to others, wherever it lies (data folder, configuration
// folder, runtime folder).
#include "tests/console/ConsoleProcess.h"

#include <QDirIterator>

#include <sys/stat.h>

using namespace ConsoleProcess;

TEST_F(ConsoleRun, EverythingTheConsoleWritesIsTheUsersOnly)
{
    World world("run-modes");
    auto console = world.Start();
    ASSERT_TRUE(console->waitForStarted(10000));
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(world.Endpoint(1)) && LogHas(world, 1, "start: "); }));
    CloseForUpdate(world, 1, *console);
    ASSERT_TRUE(QFileInfo::exists(world.dataDir + "splash.ini"));

    QStringList open;
    int files = 0;
    // The folders the test made and the home folder, where the system's libraries keep caches.
    const QStringList ours = {world.root + "appdata", world.root + "config", world.root + "run", world.root + "home"};
    QDirIterator it(world.root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (ours.contains(path) || path.startsWith(world.root + "home/"))
            continue;
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        const unsigned mode = st.st_mode & 0777u;
        if (S_ISDIR(st.st_mode) && mode != 0700u)
            open << QString("%1 %2").arg(mode, 0, 8).arg(path);
        if (S_ISREG(st.st_mode)) {
            ++files;
            if (mode != 0600u)
                open << QString("%1 %2").arg(mode, 0, 8).arg(path);
        }
    }
    EXPECT_GT(files, 5);
    EXPECT_TRUE(open.isEmpty()) << open.join('\n').toStdString();
}
