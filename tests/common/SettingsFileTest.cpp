/*
 * Loads and saves settings as real INI files in a fresh folder for each test, then looks at the
 * raw bytes to see what a save kept, added or replaced. The raw text is searched with small
 * helpers instead of the loader, so an error shared by reading and writing still shows. Where a
 * TSettingsFileState goes from the load into the save, the save can tell what changed since the
 * load; other tests save without one. Log lines are caught through the process-wide sink, which
 * has to be cleared before the captured vector goes away.
 */
#include "common/LogMessage.h"
#include "common/SettingsFile.h"
#include "common/StoredPassword.h"

#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The two passwords differ, so a text enciphered for the wrong section does not decipher in the
// checks.
const TCipherPasswords kCiphers{"Mail#Key-123", "Sms#Key-4567"};

// A file that cannot be opened gives the same empty array as an empty file, so a missing file
// shows up in the comparison that follows.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT leaves only this helper: the failure is recorded, but the calling test goes on.
// The destructor of f closes the file, so a read after the call sees all the bytes.
void WriteText(const QString& path, const QByteArray& content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// The value of section/key as the file text holds it (first match, letter case ignored).
QString FileValue(const QByteArray& text, const QString& section, const QString& key)
{
    // Empty until the first header, so keys above it belong to no named section.
    QString current;
    for (const QString& line : QString::fromUtf8(text).split('\n')) {
        const QString l = line.trimmed();
        if (l.startsWith('[')) {
            // Drops the two brackets: "[SMTP]" has 6 characters, and the 4 from index 1 are
            // "SMTP".
            current = l.mid(1, l.size() - 2);
            continue;
        }
        // Only the first equals sign divides the line, so a value may hold more of them. A line
        // without one (-1) or with an empty key (0) is passed over. Blanks right after the sign
        // stay in the result, those at the line's end are trimmed away.
        const int eq = static_cast<int>(l.indexOf('='));
        if (eq > 0 && current.compare(section, Qt::CaseInsensitive) == 0
            && l.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return l.mid(eq + 1);
    }
    // A marker instead of an empty string, because a key with an empty value is a result of its
    // own: XmlMibFn is expected as "" in one test, AgentListFn as missing in another.
    return "<missing>";
}

// Headers in file order with duplicates kept, so a section written twice fails the comparison.
// Lines are not trimmed here, unlike in FileValue: an indented header is not listed.
QStringList Sections(const QByteArray& text)
{
    QStringList out;
    for (const QString& line : QString::fromUtf8(text).split('\n'))
        if (line.startsWith('['))
            out << line.mid(1, line.size() - 2);
    return out;
}

// File names are appended to dir without a separator, so it has to end with a slash.
struct SettingsFileTest : ::testing::Test {
    QString dir;
    QString path;
    void SetUp() override
    {
        // The folder is named after the running test, which keeps the files of one test out of the
        // next.
        dir = TestEnv::freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        path = SettingsPathIn(dir);
    }
};

} // namespace

TEST_F(SettingsFileTest, NoFileGivesDefaultsAndTheFirstSaveWritesEverySectionInOrder)
{
    // The file does not exist yet. Instance 1 gets port 5556 by default; instance 3 gets 5558 in
    // the next test.
    const TSettings s = LoadSettings(path, 1, &kCiphers);
    EXPECT_EQ(s.General.ClientIpPort, 5556);
    EXPECT_TRUE(s.General.AskClosing);
    EXPECT_EQ(s.General.AgentListFn, dir + "CurrAgentList.xml");
    EXPECT_TRUE(s.General.XmlMibFn.isEmpty()); // no defaultMIB.xml in the folder
    EXPECT_TRUE(s.Smtp.Pw.isEmpty());

    ASSERT_TRUE(SaveSettings(path, s, &kCiphers));
    const QByteArray text = ReadAll(path);
    EXPECT_EQ(Sections(text), QStringList({"General", "Response", "MibCtrl", "Agent", "AgentTree", "Cluster",
                                           "StaticSiteView", "SMTP", "Sms", "Notify", "Nagios"}));
    EXPECT_EQ(FileValue(text, "General", "Snapshot"), "0");
    // The list's path is derived from the settings folder at load, so a new file gets no such key.
    EXPECT_EQ(FileValue(text, "General", "AgentListFn"), "<missing>");
    EXPECT_EQ(FileValue(text, "General", "CurrentVersion"), "<missing>");
    EXPECT_EQ(FileValue(text, "General", "AskClosing"), "1");
    EXPECT_EQ(FileValue(text, "Cluster", "MarkDebouncColor"), "8454143");
    EXPECT_TRUE(text.contains("\nClientIpAddr=127.0.0.1\n")); // key, equals sign, value
    for (const auto& [section, cipher] : {std::pair{"SMTP", kCiphers.Mail}, std::pair{"Sms", kCiphers.Sms}}) {
        const QString stored = FileValue(text, section, "Pw");
        EXPECT_EQ(stored.size(), 84) << section;
        // An empty password is stored enciphered too, not as an empty value. Starting from "x"
        // shows that deciphering really set the text to empty.
        QString plain = "x";
        EXPECT_TRUE(TryDecryptString(stored, cipher, plain)) << section;
        EXPECT_TRUE(plain.isEmpty());
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The file holds passwords, so only its owner may read or write it. The mask removes the file
    // type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0600);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).filter(".tmp").size(), 0);
}

TEST_F(SettingsFileTest, ReadingRulesAndFixUps)
{
    // This file exists and missing.xml does not: XmlMibFn is kept for that reason, while LastMibFn
    // is kept without such a check.
    WriteText(dir + "mib.xml", "<mib/>");
    // Section and key names are in mixed letter case, so the lookup has to ignore it. 99999999999
    // lies above 2147483647, the largest 32-bit int, and must give the default rather than a
    // wrapped number.
    WriteText(path, "[general]\n"
                    "askclosing=0\n"
                    "CENTERAPP=false\n"
                    "NotifyIcon=no\n"
                    "ShowAgentInfo=\n"
                    "BindClient=0abc\n"
                    "MaxAgentCnt=abc\n"
                    "TrapPort= 1620 \n"
                    "TestPause=99999999999\n"
                    "OidIdx=$10\n"
                    "AgentListFn=/elsewhere/list.xml\n"
                    "XmlMibFn=" + (dir + "mib.xml").toUtf8() + "\n"
                    "LastMibFn=" + (dir + "missing.xml").toUtf8() + "\n"
                    "MainOid=1.3.6.1.4.1.777.\n"
                    "Snapshot=7\n"
                    "Community=\"quoted\" ; as stored\n"
                    "TvApp=\n"
                    "[Agent]\nPollMode=1\nStartDelay=-5\n"
                    "[SMTP]\nPw=plain-typed-password\n");
    std::vector<QString> warnings;
    // Only warnings of this one load are collected. The password typed in plain text causes the
    // single one; replaced values such as MaxAgentCnt=abc cause none.
    SetLogSink([&](const QString& t, int level) { if (level == LOG_WARNING) warnings.push_back(t); });
    const TSettings s = LoadSettings(path, 3, &kCiphers);
    SetLogSink({});

    // For a Boolean only the first character counts: "0" and "0abc" are false, "false" and "no"
    // are true because they do not begin with 0, and an empty value takes the default. For an
    // integer the whole text has to be a decimal number in range once blanks are trimmed, so "$10"
    // gives the default 0.
    const struct {
        const char* what;
        bool holds;
    } cases[] = {
        {"askclosing found, 0 is false", !s.General.AskClosing},
        {"'false' reads as true", s.General.CenterApp},
        {"'no' reads as true", s.General.NotifyIcon},
        {"empty Boolean gives the default", s.General.ShowAgentInfo},
        {"first character 0 is false", !s.General.BindClient},
        {"bad integer gives the default", s.General.MaxAgentCnt == 100},
        {"integer with blanks", s.General.TrapPort == 1620},
        {"integer out of range gives the default", s.General.TestPause == 100},
        {"hex text is no decimal number", s.General.OidIdx == 0},
        {"negative integer", s.Agent.StartDelay == -5},
        {"agent list path fixed", s.General.AgentListFn == dir + "CurrAgentList.xml"},
        {"existing MIB file kept", s.General.XmlMibFn == dir + "mib.xml"},
        {"other file names untouched", s.General.LastMibFn == dir + "missing.xml"},
        {"IniOid defaults to the MainOid read", s.General.IniOid == "1.3.6.1.4.1.777."},
        {"Snapshot forced to 0", s.General.Snapshot == 0},
        {"strings as they are", s.General.Community == "\"quoted\" ; as stored"},
        {"empty string stays empty", s.General.TvApp.isEmpty()},
        {"instance 3 port", s.General.ClientIpPort == 5558},
        {"instance 3 traps off", !s.General.TrapEnabled},
        {"plain password reads empty", s.Smtp.Pw.isEmpty()},
        {"undecipherable password warned", warnings.size() == 1},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(c.holds) << c.what;
}

TEST_F(SettingsFileTest, SaveKeepsForeignKeysSectionsCaseAndOrder)
{
    // Five sections in an unusual order, one of them and two keys unknown to the console, plus
    // values that the load replaces.
    WriteText(path, "; written by hand\n"
                    "[Nagios]\nlogHTTP=1\nForeign=kept\n"
                    "[Private]\nSecretSauce=42\n"
                    "[General]\naskclosing=0\nAgentListFn=/elsewhere/list.xml\nXmlMibFn=/no/such/file.xml\nSnapshot=7\n"
                    "[Agent]\nFoo=bar\n"
                    "[SMTP]\nPw=plain-typed-password\n");
    TSettings s = LoadSettings(path, 1, &kCiphers);
    EXPECT_TRUE(s.Nagios.LogHttp);
    EXPECT_TRUE(s.General.XmlMibFn.isEmpty());
    s.AgentTree.ShowIdx = true;
    s.Sms.Pw = "sms-secret";
    ASSERT_TRUE(SaveSettings(path, s, &kCiphers));

    const QByteArray text = ReadAll(path);
    const QStringList sections = Sections(text);
    ASSERT_GE(sections.size(), 4);
    EXPECT_EQ(sections.mid(0, 4), QStringList({"Nagios", "Private", "General", "Agent"}));
    // The sections already in the file stay where they are; the seven it lacks follow in the order
    // a new file would have.
    EXPECT_EQ(sections.mid(4), QStringList({"SMTP", "Response", "MibCtrl", "AgentTree", "Cluster", "StaticSiteView",
                                            "Sms", "Notify"}));
    EXPECT_TRUE(text.contains("; written by hand"));
    EXPECT_TRUE(text.contains("\nlogHTTP=1\n")); // the file's spelling of a key stays
    EXPECT_EQ(FileValue(text, "Nagios", "Foreign"), "kept");
    EXPECT_EQ(FileValue(text, "Private", "SecretSauce"), "42");
    EXPECT_EQ(FileValue(text, "General", "askclosing"), "0");
    // The load ignores this value, yet its line is left as it was. XmlMibFn and Snapshot below are
    // different: the load corrected them, and the save writes the corrected values over the old
    // ones.
    EXPECT_EQ(FileValue(text, "General", "AgentListFn"), "/elsewhere/list.xml");
    EXPECT_EQ(FileValue(text, "General", "XmlMibFn"), "");
    EXPECT_EQ(FileValue(text, "General", "Snapshot"), "0");
    EXPECT_TRUE(text.contains("[Agent]\nFoo=bar\nQueueCnt=1000\n")); // new keys after the old ones
    // The typed password was read as empty and this save got no state, so an enciphered empty text
    // replaces it. The new SMS password reaches the file only in enciphered form.
    EXPECT_FALSE(text.contains("plain-typed-password"));
    EXPECT_FALSE(text.contains("sms-secret"));

    const TSettings again = LoadSettings(path, 1, &kCiphers);
    EXPECT_TRUE(again.AgentTree.ShowIdx);
    EXPECT_EQ(again.Sms.Pw, "sms-secret");
    EXPECT_TRUE(again.Smtp.Pw.isEmpty());
    EXPECT_FALSE(again.General.AskClosing);
}

TEST_F(SettingsFileTest, RoundTripOfEveryKindOfValue)
{
    // Instance 2 has traps off, which is checked again after the second load, and its default port
    // gives way to the stored 6000.
    TSettings s = LoadSettings(path, 2, &kCiphers);
    s.General.WendlorApp = QString::fromUtf8("/opt/kärte/map app");
    s.General.ClientIpPort = 6000;
    s.General.LastIp = -1;
    // Letters outside ASCII and the characters that have a meaning in INI text must come back
    // unchanged.
    s.Smtp.Pw = QString::fromUtf8("pä$$=word; #1");
    // The break is written as a blank; otherwise "line two" would become a line of its own in the
    // file and be lost to this key.
    s.Smtp.Subject = "line one\nline two"; // a line break cannot live in an INI value
    s.Cluster.MarkDebounc = false;
    s.Notify.Mode = 1;
    ASSERT_TRUE(SaveSettings(path, s, &kCiphers));
    const TSettings r = LoadSettings(path, 2, &kCiphers);
    EXPECT_EQ(r.General.WendlorApp, s.General.WendlorApp);
    EXPECT_EQ(r.General.ClientIpPort, 6000);
    EXPECT_EQ(r.General.LastIp, -1);
    EXPECT_EQ(r.Smtp.Pw, s.Smtp.Pw);
    EXPECT_EQ(r.Smtp.Subject, "line one line two");
    EXPECT_FALSE(r.Cluster.MarkDebounc);
    EXPECT_EQ(r.Notify.Mode, 1);
    EXPECT_FALSE(r.General.TrapEnabled);

    // Under other cipher passwords the stored texts read as empty passwords.
    const TCipherPasswords other{"Other#Key-12", "Other#Key-34"};
    EXPECT_TRUE(LoadSettings(path, 2, &other).Smtp.Pw.isEmpty());
    // With no cipher passwords at all the load still succeeds and leaves the password empty.
    EXPECT_TRUE(LoadSettings(path, 2, nullptr).Smtp.Pw.isEmpty());
}

TEST_F(SettingsFileTest, SavingWithoutCipherPasswordsLeavesTheStoredTexts)
{
    TSettings s = LoadSettings(path, 1, &kCiphers);
    s.Smtp.Pw = "mailpw";
    ASSERT_TRUE(SaveSettings(path, s, &kCiphers));
    const QString stored = FileValue(ReadAll(path), "SMTP", "Pw");
    // The cleared password must not reach the file: without cipher passwords the save cannot
    // encipher, so it has to leave the stored text alone.
    s.Smtp.Pw.clear();
    ASSERT_TRUE(SaveSettings(path, s, nullptr));
    EXPECT_EQ(FileValue(ReadAll(path), "SMTP", "Pw"), stored);
}

// A stored password that does not decipher under this console's key reads as empty, and the
// next save writes it back as it was instead of enciphering the empty reading.
TEST_F(SettingsFileTest, AStoredPasswordOfAnotherKeyIsKeptByteForByte)
{
    TSettings s = LoadSettings(path, 1, &kCiphers);
    s.Smtp.Pw = "mailpw";
    ASSERT_TRUE(SaveSettings(path, s, &kCiphers));
    const QString stored = FileValue(ReadAll(path), "SMTP", "Pw");

    const TCipherPasswords other{"Other#Key-12", "Other#Key-34"};
    // Filled by the load and handed to the save. It lets the save see that the password is still
    // as it was read, so the empty reading is not taken for a change.
    TSettingsFileState state;
    TSettings t = LoadSettings(path, 1, &other, &state);
    EXPECT_TRUE(t.Smtp.Pw.isEmpty());
    t.Smtp.Host = "mail.example"; // some other change makes the save write the file
    ASSERT_TRUE(SaveSettings(path, t, &other, &state));
    // Enciphering uses a fresh salt each time, so equal text shows that the old value was carried
    // over and not enciphered again.
    EXPECT_EQ(FileValue(ReadAll(path), "SMTP", "Pw"), stored);
    EXPECT_EQ(LoadSettings(path, 1, &kCiphers).Smtp.Pw, "mailpw");
}

TEST_F(SettingsFileTest, AFailedSaveReportsAndLeavesTheOldFile)
{
    // AskClosing is 0 here and on in the defaults saved below, so a write that got through would
    // change the bytes.
    WriteText(path, "[General]\nAskClosing=0\n");
    const QByteArray before = ReadAll(path);
    ASSERT_TRUE(QDir().mkpath(path + ".lock")); // the lock file cannot be opened
    std::vector<QString> errors;
    SetLogSink([&](const QString& t, int level) { if (level == LOG_ERROR) errors.push_back(t); });
    QString reason;
    EXPECT_FALSE(SaveSettings(path, DefaultSettings(1, dir), &kCiphers, nullptr, &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(ReadAll(path), before);
    QDir().rmdir(path + ".lock");

    const QString folderAsFile = dir + "folder.ini";
    // The target itself is a folder with something in it, so it can neither be read nor replaced
    // as a file, and its content has to survive the attempt.
    ASSERT_TRUE(QDir().mkpath(folderAsFile + "/inside"));
    EXPECT_FALSE(SaveSettings(folderAsFile, DefaultSettings(1, dir), &kCiphers));
    EXPECT_TRUE(QFileInfo(folderAsFile + "/inside").isDir());
    SetLogSink({});
    // Two refused saves, two errors in the log.
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(SettingsFileTest, TwoConsolesSavingDifferentKeysKeepBothChanges)
{
    TSettings none = LoadSettings(path, 1, &kCiphers);
    // Writes the full set of keys first, so that both consoles start from the same stored texts.
    ASSERT_TRUE(SaveSettings(path, none, &kCiphers));

    // One state for each console, since each has to compare its values with what it read itself.
    TSettingsFileState stateA, stateB;
    TSettings a = LoadSettings(path, 1, &kCiphers, &stateA);
    TSettings b = LoadSettings(path, 2, &kCiphers, &stateB);
    const QString storedMailPw = FileValue(ReadAll(path), "SMTP", "Pw");

    a.General.AskClosing = false;
    a.Sms.Pw = "from-a";
    ASSERT_TRUE(SaveSettings(path, a, &kCiphers, &stateA));
    // b was loaded before a saved and still holds the old AskClosing and SMS password. Writing all
    // of b's values would undo a's changes, so only ShowIdx may go out. The last save is the
    // reverse case: a still holds the ShowIdx it read at the start.
    b.AgentTree.ShowIdx = true;
    ASSERT_TRUE(SaveSettings(path, b, &kCiphers, &stateB));
    ASSERT_TRUE(SaveSettings(path, a, &kCiphers, &stateA)); // a saves again, unchanged

    const QByteArray text = ReadAll(path);
    const TSettings r = LoadSettings(path, 1, &kCiphers);
    EXPECT_FALSE(r.General.AskClosing);
    EXPECT_TRUE(r.AgentTree.ShowIdx);
    EXPECT_EQ(r.Sms.Pw, "from-a");
    EXPECT_EQ(FileValue(text, "SMTP", "Pw"), storedMailPw); // unchanged password not enciphered anew
    EXPECT_EQ(FileValue(text, "General", "ClientIpPort"), "5556"); // b's own default not forced in
}

// A file the INI parser would read only in part (it stops at a NUL byte; bytes that are not
// UTF-8 would come back changed) loads the defaults, says so, and a save then refuses to write:
// neither the stored passwords nor anything after the damage is replaced by defaults.
TEST_F(SettingsFileTest, AFileThatCannotBeReadWholeIsNeverWrittenOver)
{
    TSettings stored = LoadSettings(path, 1, &kCiphers);
    stored.General.AskClosing = false;
    stored.Smtp.Pw = "mailpw";
    ASSERT_TRUE(SaveSettings(path, stored, &kCiphers));
    const QByteArray good = ReadAll(path);
    // Damage placed right before this header leaves the passwords behind it, where a parser that
    // stops early would miss them.
    const int smtp = static_cast<int>(good.indexOf("[SMTP]"));
    ASSERT_GT(smtp, 0);

    // The same bytes on each run: i = 0 gives 13, i = 1 gives 7932 % 251 = 151. As 251 is prime
    // and no divisor of 7919, the 4096 bytes take all values from 0 to 250, so both NUL bytes and
    // invalid UTF-8 occur.
    QByteArray random(4096, '\0');
    for (int i = 0; i < random.size(); ++i)
        random[i] = static_cast<char>((i * 7919 + 13) % 251);
    // The NUL is added as a QByteArray of length 1, because a plain "\0" literal would be taken as
    // an empty C string. The byte FC does not occur in valid UTF-8.
    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"a NUL byte before the passwords", good.left(smtp) + QByteArray(1, '\0') + good.mid(smtp)},
        {"a NUL byte at the start", QByteArray(1, '\0') + good},
        {"a Latin-1 byte", good.left(smtp) + "; M\xFCller\n" + good.mid(smtp)},
        {"random bytes", random},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(path, c.content);
        std::vector<QString> errors;
        SetLogSink([&](const QString& t, int level) { if (level == LOG_ERROR) errors.push_back(t); });
        TSettingsFileState state;
        TSettings s = LoadSettings(path, 1, &kCiphers, &state);
        EXPECT_EQ(state.Read, TSettingsFileState::TRead::NotWhole);
        // The undamaged text has AskClosing=0, so true can only be the default.
        EXPECT_TRUE(s.General.AskClosing); // the default: nothing was taken from a part of the file
        EXPECT_TRUE(s.Smtp.Pw.isEmpty());
        QString reason;
        EXPECT_FALSE(SaveSettings(path, s, &kCiphers, &state, &reason));
        EXPECT_TRUE(reason.contains("cannot be read whole")) << reason.toStdString();
        EXPECT_EQ(ReadAll(path), c.content);
        // Cleared inside the loop, because errors ends with each round and the sink refers to it.
        SetLogSink({});
        EXPECT_EQ(errors.size(), 2u); // the load and the refused save
    }

    // The intact file reads whole.
    WriteText(path, good);
    // A new state, so the result does not depend on the refused loads before it.
    TSettingsFileState state;
    EXPECT_EQ(LoadSettings(path, 1, &kCiphers, &state).Smtp.Pw, "mailpw");
    EXPECT_EQ(state.Read, TSettingsFileState::TRead::Read);
}

namespace {

// text with every stored password replaced by what it deciphers to under either cipher password
// (each save enciphers anew with a fresh salt).
QByteArray Deciphered(const QByteArray& text)
{
    QByteArrayList lines = text.split('\n');
    for (QByteArray& line : lines) {
        // Matches the key at the start of a line in whatever section it stands, which is why both
        // cipher passwords are tried. A text that neither deciphers stays as it is and is compared
        // byte for byte.
        if (!line.startsWith("Pw="))
            continue;
        QString plain;
        // After a hit the other password is still tried, now on a text such as "<mailpw>", which
        // is not enciphered and so stays.
        for (const QString& cipher : {kCiphers.Mail, kCiphers.Sms})
            if (TryDecryptString(QString::fromUtf8(line.mid(3)), cipher, plain))
                line = "Pw=<" + plain.toUtf8() + ">";
    }
    return lines.join('\n');
}

} // namespace

// The forms on bytes in memory are the file's own reading and merge: the same settings, state,
// reasons and written bytes as the file forms, for a file of the console's, one written by hand
// and one that cannot be read whole.
TEST_F(SettingsFileTest, TheBytesInMemoryReadAndSaveAsTheFileDoes)
{
    TSettings stored = LoadSettings(path, 1, &kCiphers);
    stored.Smtp.Pw = "mailpw";
    stored.Cluster.Columns = 7;
    ASSERT_TRUE(SaveSettings(path, stored, &kCiphers));
    const QByteArray written = ReadAll(path);
    // saves tells whether a save of this content must succeed; only the content with the NUL byte
    // is refused.
    const struct {
        const char* name;
        QByteArray content;
        bool saves;
    } cases[] = {
        {"a file of the console's", written, true},
        {"a file written by hand", "; by hand\n[general]\naskclosing=0\nTrapPort= 1620 \n[Private]\nX=1\n"
                                   "[SMTP]\nPw=plain-typed-password\n", true},
        {"an empty file", "", true},
        {"a NUL byte", written.left(20) + QByteArray(1, '\0') + written.mid(20), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(path, c.content);
        std::vector<QString> fileLog, textLog;
        TSettingsFileState fileState, textState;
        // The sink is exchanged between the two loads, so each form's log lines land in a list of
        // their own and can be compared in order.
        SetLogSink([&](const QString& t, int) { fileLog.push_back(t); });
        TSettings fromFile = LoadSettings(path, 2, &kCiphers, &fileState);
        SetLogSink([&](const QString& t, int) { textLog.push_back(t); });
        // The text form takes the path as well, since settings such as AgentListFn depend on the
        // folder.
        TSettings fromText = LoadSettingsText(c.content, path, 2, &kCiphers, &textState);
        SetLogSink({});
        EXPECT_EQ(textState.Read, fileState.Read);
        EXPECT_EQ(textState.BaseTexts, fileState.BaseTexts);
        EXPECT_EQ(textLog, fileLog);
        EXPECT_EQ(fromText.Smtp.Pw, fromFile.Smtp.Pw);
        EXPECT_EQ(fromText.General.AgentListFn, fromFile.General.AgentListFn);
        // Every other setting, as a save into an empty file writes it.
        EXPECT_EQ(SaveSettingsText({}, path, fromText, nullptr), SaveSettingsText({}, path, fromFile, nullptr));

        // Both copies get the same changes, one plain value and one password, so the saves have
        // something to merge.
        fromFile.General.AskClosing = fromText.General.AskClosing = false;
        fromFile.Sms.Pw = fromText.Sms.Pw = "smspw";
        QString fileReason, textReason;
        const bool saved = SaveSettings(path, fromFile, &kCiphers, &fileState, &fileReason);
        // Gets the bytes from before the save above, as the file has already been rewritten by
        // now.
        const std::optional<QByteArray> text = SaveSettingsText(c.content, path, fromText, &kCiphers, &textState,
                                                                &textReason);
        EXPECT_EQ(saved, c.saves);
        EXPECT_EQ(text.has_value(), c.saves);
        EXPECT_EQ(textReason, fileReason);
        EXPECT_EQ(textState.BaseTexts, fileState.BaseTexts);
        // Each form enciphers with its own salt, so the outputs are compared with their passwords
        // deciphered. After a refusal the file must still hold the original bytes.
        if (text)
            EXPECT_EQ(Deciphered(*text), Deciphered(ReadAll(path)));
        else
            EXPECT_EQ(ReadAll(path), c.content);
    }
}
