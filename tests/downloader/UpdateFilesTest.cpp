// The two small XML files of the update: the description offered by the server and the
// configuration the console hands over.
#include "console/AppDownloader.h"
#include "downloader/DownloaderConfig.h"
#include "downloader/UpdateInfo.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The file is closed, and so flushed, when f goes out of scope. The caller can parse the returned
// path at once, and an existing file is replaced.
QString WriteFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}

// A null ver or fn leaves the whole element out, which is not the same as an empty element.
QByteArray Entry(const char* app, const char* ver, const char* fn, const char* url = "https://u.example/")
{
    QByteArray e = "<download_entry><appname>" + QByteArray(app) + "</appname>";
    if (ver)
        e += "<ver>" + QByteArray(ver) + "</ver>";
    if (fn)
        e += "<fn>" + QByteArray(fn) + "</fn>";
    return e + "<path>p</path><url>" + url + "</url></download_entry>";
}

} // namespace

// Parses one description per case. The app name is compared without regard to case, later entries
// of the same app replace earlier ones, and a refused document leaves the result empty.
TEST(UpdateFiles, DescriptionEntries)
{
    const QString dir = TestEnv::freshDir("description");
    struct Case {
        const char* name;
        QByteArray xml;
        bool parsed;
        const char* version;
        const char* file;
    };
    // Fully expanded, &c; is 5 times b, each 5 times a, each 10 characters: 250 in all. A valid
    // version stands before it in the entry, yet neither version nor file name may reach the
    // result.
    const QByteArray bomb = "<?xml version=\"1.0\"?><!DOCTYPE b [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">"
                            "<!ENTITY c \"&b;&b;&b;&b;&b;\">]><brakovel_download><download_entry><appname>brakovel-Orvanta"
                            "</appname><ver>9.0.0.0</ver><fn>&c;</fn></download_entry></brakovel_download>";
    // The malformed case has a complete entry and lacks only the end tag of the root. Its values
    // must not show up either: a document counts as a whole or not at all.
    const Case cases[] = {
        {"later wins", "<brakovel_download>" + Entry("brakovel-Orvanta", "4.2.0.0", "a.sh") +
                           Entry("brakovel-orvanta", "4.3.0.0", "b.sh") + "</brakovel_download>",
         true, "4.3.0.0", "b.sh"},
        {"other app skipped", "<brakovel_download>" + Entry("brakovel-Orvanta", "4.2.0.0", "a.sh") +
                                  Entry("Other", "9.0.0.0", "x.sh") + "</brakovel_download>",
         true, "4.2.0.0", "a.sh"},
        {"missing ver keeps none", "<brakovel_download>" + Entry("BRAKOVEL-ORVANTA", nullptr, "a.sh") + "</brakovel_download>",
         true, "", "a.sh"},
        {"line breaks removed", "<brakovel_download>" + Entry("brakovel-Orvanta\r\n", "4.2.0.0\n", "a.sh\r\n") +
                                    "</brakovel_download>",
         true, "4.2.0.0", "a.sh"},
        {"malformed", "<brakovel_download>" + Entry("brakovel-Orvanta", "4.2.0.0", "a.sh"), false, "", ""},
        {"other root", "<download>" + Entry("brakovel-Orvanta", "4.2.0.0", "a.sh") + "</download>", false, "", ""},
        {"entity bomb", bomb, false, "", ""},
    };
    for (const Case& c : cases) {
        // A fresh object for each case, as values left from the one before would hide a field that
        // was never set.
        TUpdateInfo info;
        const QString file = WriteFile(dir + "d.xml", c.xml);
        EXPECT_EQ(ParseUpdateInfo(file, "brakovel-Orvanta", info), c.parsed) << c.name;
        EXPECT_EQ(info.Version, c.version) << c.name;
        EXPECT_EQ(info.FileName, c.file) << c.name;
        // The first character of c.file is the terminating zero when no file name is expected;
        // those cases have no address to compare.
        if (c.parsed && *c.file) {
            EXPECT_EQ(info.URL, "https://u.example/") << c.name;
        }
    }
    TUpdateInfo none;
    EXPECT_FALSE(ParseUpdateInfo(dir + "missing.xml", "x", none));
}

// Ties both ends of the handover together: the console's text is compared as a whole, then the
// same configuration goes through a file into the downloader's reader. A change of an element name
// on one side only fails here.
TEST(UpdateFiles, TheConsoleWritesWhatTheDownloaderReads)
{
    const QString dir = TestEnv::freshDir("config");
    TAppDownloader launcher("brakovel-Orvanta");
    launcher.SetUpdUrl("https://upd.example/Download/download_orvanta.xml");
    launcher.SetCurrVersion("4.1.0.0");
    // A negative number has to survive the way through the text with its sign.
    launcher.SetAppHwnd(-42);
    launcher.SetAppSetup(true);
    launcher.SetAutoStart(false);
    // The hint is more than one bit here, but it is written as 1 and read back as true.
    launcher.SetAppVerHint(0x101);
    launcher.SetFlags(1);
    launcher.SetAppEndpoint("/run/x/brakovel_Orvanta_Console_1");
    launcher.SetCloseToken("abc123");
    // Order, indentation and line ends are part of the comparison. The monitor index is not set
    // above and appears with the writer's value of 0.
    const QString golden = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<downloader_config>\n"
                           "    <appName>brakovel-Orvanta</appName>\n"
                           "    <updUrl>https://upd.example/Download/download_orvanta.xml</updUrl>\n"
                           "    <currVersion>4.1.0.0</currVersion>\n"
                           "    <appHwnd>-42</appHwnd>\n"
                           "    <appSetup>1</appSetup>\n"
                           "    <autoStart>0</autoStart>\n"
                           "    <appVerHint>1</appVerHint>\n"
                           "    <appMonIdx>0</appMonIdx>\n"
                           "    <flags>1</flags>\n"
                           "    <appEndpoint>/run/x/brakovel_Orvanta_Console_1</appEndpoint>\n"
                           "    <closeToken>abc123</closeToken>\n"
                           "</downloader_config>\n";
    EXPECT_EQ(QString::fromUtf8(launcher.ConfigXml()), golden);

    const QString path = dir + "1234.xml";
    ASSERT_TRUE(launcher.WriteConfig(path));
    // The mode has to be looked at before the reader runs, because reading deletes the file. The
    // mask 0777 takes off the bits for the file type and leaves the rights.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "it carries the close token";
    TDownloaderConfig config;
    ASSERT_TRUE(ReadDownloaderConfig(path, config));
    EXPECT_FALSE(QFileInfo::exists(path)) << "read once, then deleted";
    EXPECT_EQ(config.AppName, "brakovel-Orvanta");
    EXPECT_EQ(config.AppHwnd, -42);
    EXPECT_TRUE(config.AppSetup);
    EXPECT_FALSE(config.AutoStart);
    EXPECT_TRUE(config.AppVerHint);
    EXPECT_EQ(config.Flags, 1);
    EXPECT_EQ(config.AppEndpoint, "/run/x/brakovel_Orvanta_Console_1");
    EXPECT_EQ(config.CloseToken, "abc123");
}

// Reading and deleting are separate outcomes. A name of digits with ".xml" is deleted even when
// its content is refused, while a file with another name stays even when it was read well.
TEST(UpdateFiles, ConfigurationReaderAndWhatItDeletes)
{
    const QString dir = TestEnv::freshDir("config-reader");
    struct Case {
        const char* name;
        const char* file;
        QByteArray xml;
        bool read;
        bool deleted;
        int32_t flags;
    };
    // The flags column also guards the failing cases: 15.xml holds flags of 1 before it breaks
    // off, and 14.xml has them under a foreign root, but the result must still say 0.
    const Case cases[] = {
        {"no flags: plain close", "11.xml", "<downloader_config><appName>A</appName></downloader_config>", true, true, 0},
        {"non-zero is true", "12.xml", "<downloader_config><autoStart>7</autoStart><flags>3</flags></downloader_config>",
         true, true, 3},
        {"not a number", "13.xml", "<downloader_config><flags>x</flags></downloader_config>", false, true, 0},
        {"missing root", "14.xml", "<other><flags>1</flags></other>", false, true, 0},
        {"malformed", "15.xml", "<downloader_config><flags>1</flags>", false, true, 0},
        {"another name", "notes.xml", "<downloader_config><flags>1</flags></downloader_config>", true, false, 1},
        {"a DTD", "16.xml", "<!DOCTYPE x><downloader_config/>", false, true, 0},
        {"another name, another root", "notes2.xml", "<other/>", false, false, 0},
    };
    for (const Case& c : cases) {
        const QString path = WriteFile(dir + c.file, c.xml);
        TDownloaderConfig config;
        EXPECT_EQ(ReadDownloaderConfig(path, config), c.read) << c.name;
        // Looked at after the read in the line above; the order matters, since it is the reader
        // that deletes.
        EXPECT_EQ(!QFileInfo::exists(path), c.deleted) << c.name;
        EXPECT_EQ(config.Flags, c.flags) << c.name;
        if (c.read) {
            // None of the cases has this element, so 1 is the reader's own default. It differs
            // from the 0 the console writes when nothing was set.
            EXPECT_EQ(config.AppMonIdx, 1) << c.name;
        }
    }
    TDownloaderConfig config;
    // A path without a file and the path of a folder both have to fail as an ordinary false.
    EXPECT_FALSE(ReadDownloaderConfig(dir + "99.xml", config));
    EXPECT_FALSE(ReadDownloaderConfig(dir, config));
}
