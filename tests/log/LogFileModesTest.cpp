// Every file the log writes (settings, filter list, archives) is readable by the user only: log
// lines and their settings name servers, hosts and folders.
#include "log/LogDirThread.h"
#include "log/LogFilter.h"
#include "log/LogProperties.h"

#include "tests/support/TestEnv.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

unsigned ModeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777u : 0u;
}

} // namespace

TEST(LogFileModesTest, EveryFileTheLogWritesIsTheUsersOnly)
{
    const QString dir = TestEnv::freshDir("log-modes");
    const QString daily = dir + "1_2024_05_30.log";
    {
        QFile f(daily);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("line\r\n");
    }
    const struct {
        const char* name;
        std::function<bool(const QString&)> write;
    } writers[] = {
        {"log_1.ini", [](const QString& p) { return SaveLogProperties(p, TLogProperties{}); }},
        {"logfltlist_1.xml", [](const QString& p) { return SaveLogFilters(p, {TLogFilter{}}).Ok; }},
        {"log_1_2024_05_30.zip", [&](const QString& p) { return ZipLogFile(p, daily); }},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.name);
        const QString path = dir + w.name;
        ASSERT_TRUE(w.write(path));
        EXPECT_EQ(ModeOf(path), 0600u);
        ASSERT_TRUE(w.write(path)); // replacing an existing file keeps it so
        EXPECT_EQ(ModeOf(path), 0600u);
    }
}
