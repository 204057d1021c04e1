// The registry store of the current user: typed round trips, key rules, the file itself and
// changes from several writers at once.
#include "platform/RegistryStore.h"

#include "tests/platform/ScopedEnv.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <climits>
#include <sys/stat.h>
#include <thread>
#include <vector>

using Platform::TRegistryStore;

namespace {

// A key several levels deep, so that tests can also look at its parents. The levels are separated
// by single backslashes, doubled here only for C++.
const QString kKey = "SOFTWARE\\brakovel\\Orvanta\\v4\\Inst0";

// The folder "sub" is not made here, so the first write has to create it along with the file.
TRegistryStore freshStore(const char* name)
{
    return TRegistryStore(TestEnv::freshDir(name) + "sub/registry.ini");
}

} // namespace

TEST(RegistryStore, TextRoundTrip)
{
    TRegistryStore store = freshStore("reg-text");
    // Texts that a line-based file with sections could easily damage: outer blanks, line ends,
    // quotes, and the characters that mark comments, sections and values.
    const QStringList texts = {"", "plain", "  blanks at both ends  ", "back\\slash\\", "two\nlines\r\n",
                               "quote \" inside", "=;[#]", QString::fromUtf8("Grüße ✓")};
    for (int i = 0; i < texts.size(); ++i) {
        const QString name = QString("text%1").arg(i);
        ASSERT_TRUE(store.WriteString(kKey, name, texts[i])) << i;
        // A read without a result differs from empty text, so the first entry must come back as
        // present and empty.
        EXPECT_EQ(store.ReadString(kKey, name), texts[i]) << i;
    }
}

TEST(RegistryStore, IntegerAndBoolRoundTrip)
{
    TRegistryStore store = freshStore("reg-int");
    // Includes both ends of the 32-bit range. Each round overwrites the same value.
    for (std::int32_t v : {0, 1, -1, 600, -32000, INT_MAX, INT_MIN}) {
        ASSERT_TRUE(store.WriteInteger(kKey, "n", v));
        EXPECT_EQ(store.ReadInteger(kKey, "n"), v);
        // Every integer other than 0 reads as true, negative ones included.
        EXPECT_EQ(store.ReadBool(kKey, "n"), v != 0);
    }
    ASSERT_TRUE(store.WriteBool("SOFTWARE\\brakovel\\Orvanta", "AutoUpdate", true));
    EXPECT_EQ(store.ReadBool("SOFTWARE\\brakovel\\Orvanta", "AutoUpdate"), true);
    ASSERT_TRUE(store.WriteBool("SOFTWARE\\brakovel\\Orvanta", "AutoUpdate", false));
    EXPECT_EQ(store.ReadBool("SOFTWARE\\brakovel\\Orvanta", "AutoUpdate"), false);
}

TEST(RegistryStore, TypesDoNotMix)
{
    TRegistryStore store = freshStore("reg-types");
    ASSERT_TRUE(store.WriteValues(kKey, {{"s", QString("12")}, {"i", std::int32_t(12)}}));
    // The text "12" is not converted, although it looks like a number: a read of the wrong type
    // gives no value.
    EXPECT_FALSE(store.ReadInteger(kKey, "s"));
    EXPECT_FALSE(store.ReadBool(kKey, "s"));
    EXPECT_FALSE(store.ReadString(kKey, "i"));
    // The names come in the order they were written, not sorted.
    EXPECT_EQ(store.ValueNames(kKey), (QStringList{"s", "i"}));
}

TEST(RegistryStore, MissingThingsReadAsEmpty)
{
    TRegistryStore store = freshStore("reg-missing");
    EXPECT_FALSE(store.KeyExists(kKey));
    EXPECT_FALSE(store.ReadInteger(kKey, "x"));
    // Has to be checked before the first write below, which creates the file.
    EXPECT_FALSE(QFile::exists(store.FilePath())) << "reading creates nothing";
    ASSERT_TRUE(store.WriteInteger(kKey, "x", 1));
    EXPECT_FALSE(store.ReadInteger(kKey, "y"));
    // A key below an existing one doesn't inherit its values.
    EXPECT_FALSE(store.ReadInteger(kKey + "\\Other", "x"));
}

TEST(RegistryStore, KeyPathsAreCaseInsensitiveAndParentsExist)
{
    TRegistryStore store = freshStore("reg-keys");
    ASSERT_TRUE(store.CreateKey(kKey));
    EXPECT_TRUE(store.KeyExists(kKey));
    // Only the full key was created, yet each level above it counts as existing, whatever the case
    // of its letters.
    EXPECT_TRUE(store.KeyExists("software\\BRAKOVEL\\orvanta"));
    // Leading, doubled and closing backslashes make no difference to the path.
    EXPECT_TRUE(store.KeyExists("\\SOFTWARE\\brakovel\\\\Orvanta\\"));
    // Levels are compared whole, so the beginning of a name is not a match.
    EXPECT_FALSE(store.KeyExists("SOFTWARE\\brakovel\\Orv"));
    ASSERT_TRUE(store.WriteInteger(kKey, "leftPos_main", 5));
    // Value names ignore case just as key paths do.
    EXPECT_EQ(store.ReadInteger("software\\brakovel\\orvanta\\V4\\inst0", "LEFTPOS_MAIN"), 5);
}

TEST(RegistryStore, UnstorableNamesAreRefused)
{
    TRegistryStore store = freshStore("reg-names");
    // These names would be misread in the file: as a separator, a comment, a section, a trimmed
    // blank or a line end. Refusing them keeps what is written readable.
    for (const QString& name : {QString(""), QString("a=b"), QString(";c"), QString("[d"), QString(" e"),
                                QString("f\ng")})
        EXPECT_FALSE(store.WriteInteger(kKey, name, 1)) << name.toStdString();
    EXPECT_FALSE(store.WriteInteger("", "n", 1));
    EXPECT_FALSE(store.WriteInteger("a]b", "n", 1));
    // A refused write must not leave an empty key behind.
    EXPECT_FALSE(store.KeyExists(kKey));
}

TEST(RegistryStore, DeleteValueAndKeyWithSubkeys)
{
    TRegistryStore store = freshStore("reg-delete");
    ASSERT_TRUE(store.WriteInteger(kKey, "a", 1));
    ASSERT_TRUE(store.WriteInteger(kKey, "b", 2));
    ASSERT_TRUE(store.WriteInteger("SOFTWARE\\brakovel\\Orvanta", "AutoUpdate", 1));
    ASSERT_TRUE(store.DeleteValue(kKey, "a"));
    EXPECT_FALSE(store.ValueExists(kKey, "a"));
    EXPECT_TRUE(store.ValueExists(kKey, "b"));
    // Removing v4 takes the Inst0 key below it along, while the value in the parent key stays.
    ASSERT_TRUE(store.DeleteKey("SOFTWARE\\brakovel\\Orvanta\\v4"));
    EXPECT_FALSE(store.KeyExists(kKey));
    EXPECT_EQ(store.ReadBool("SOFTWARE\\brakovel\\Orvanta", "AutoUpdate"), true);
}

TEST(RegistryStore, FileIsPrivateAndValuesSurviveOtherWrites)
{
    TRegistryStore store = freshStore("reg-file");
    ASSERT_TRUE(store.WriteInteger(kKey, "a", 1));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(store.FilePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A second store object on the same file sees and keeps what the first wrote.
    TRegistryStore other(store.FilePath());
    ASSERT_TRUE(other.WriteInteger(kKey, "b", 2));
    EXPECT_EQ(store.ReadInteger(kKey, "a"), 1);
    // This store last wrote before the other one did, so it finds the new value only by reading
    // the file again.
    EXPECT_EQ(store.ReadInteger(kKey, "b"), 2);
}

TEST(RegistryStore, BytesThatAreNotUtf8StayAndWritesReadBack)
{
    struct Case {
        const char* what;
        QByteArray file;
        QByteArray kept; // bytes of the file that are still there after the write
    };
    // 0xd4 begins a two-byte character and 0xe2 0x82 are the first two bytes of a three-byte one,
    // so neither is complete. Decoding and encoding the whole file as text would replace such
    // bytes; the kept column shows that they survive.
    const Case cases[] = {
        {"cut-off character in a comment at the end", ";\xd4", ";\xd4"},
        {"stray byte in a comment", ";\xff note\n[Other]\nk=v\n", ";\xff note"},
        {"cut-off character in another key's value", "[Other]\nk=\xe2\x82\n", "\xe2\x82"},
        {"stray byte in the key's own other value", "[SOFTWARE\\brakovel\\Orvanta\\v4\\Inst0]\nold=\xc0\n", "\xc0"},
    };
    for (const Case& c : cases) {
        TRegistryStore store = freshStore("reg-bytes");
        QFile f(store.FilePath());
        // The file is written by hand here, so its folder must be made first.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(f).absolutePath()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.file);
        f.close();
        ASSERT_TRUE(store.WriteValues(kKey, {{"text", QString("a b")}, {"n", std::int32_t(-7)}})) << c.what;
        EXPECT_EQ(store.ReadString(kKey, "text"), QString("a b")) << c.what;
        EXPECT_EQ(store.ReadInteger(kKey, "n"), -7) << c.what;
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Compared as raw bytes, since turning them into a QString would hide the very change
        // looked for.
        EXPECT_TRUE(f.readAll().contains(c.kept)) << c.what;
        f.close();
        // In the last case the section was in the file beforehand, so its undecodable value has to
        // go with the key.
        ASSERT_TRUE(store.DeleteKey(kKey)) << c.what;
        EXPECT_FALSE(store.KeyExists(kKey)) << c.what;
    }
    // A NUL byte would cut the reading short: such a file is neither read nor written over.
    TRegistryStore store = freshStore("reg-nul");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(store.FilePath()).absolutePath()));
    const char raw[] = "[Other]\nk=v\0\n[SOFTWARE\\brakovel\\Orvanta\\v4\\Inst0]\nn=dword:00000001\n";
    // The length is given because a plain C string would end at the NUL after "k=v"; the 1 taken
    // off is the closing NUL of the literal.
    const QByteArray withNul(raw, sizeof raw - 1);
    QFile f(store.FilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(withNul);
    f.close();
    // The entry stands complete behind the NUL, and still nothing is returned, not even part of
    // the file.
    EXPECT_FALSE(store.ReadInteger(kKey, "n"));
    EXPECT_FALSE(store.WriteInteger(kKey, "n", 2));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The refused write must leave each byte as it was.
    EXPECT_EQ(f.readAll(), withNul);
}

TEST(RegistryStore, ConcurrentWritersLoseNothing)
{
    TRegistryStore store = freshStore("reg-concurrent");
    constexpr int kThreads = 4;
    constexpr int kWrites = 15;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is copied because the loop changes it; the store may be a reference,
        // as it outlives the joined threads.
        threads.emplace_back([&store, t] {
            // Each thread has its own store object, as another process would.
            TRegistryStore mine(store.FilePath());
            for (int i = 0; i < kWrites; ++i)
                mine.WriteInteger(kKey, QString("t%1_%2").arg(t).arg(i), i);
        });
    }
    for (auto& th : threads)
        th.join();
    // The names t0_0 to t3_14 are all different, so 4 times 15 gives 60. A writer that saved over
    // another's change from an older reading of the file would lower the count.
    EXPECT_EQ(store.ValueNames(kKey).size(), kThreads * kWrites);
}

TEST(RegistryStore, CurrentUserFileFollowsConfigHomeAndOverride)
{
    const QString dir = TestEnv::freshDir("reg-home");
    {
        ScopedEnv env("XDG_CONFIG_HOME", dir.toStdString());
        EXPECT_EQ(Platform::DefaultRegistryFile(), dir + "brakovel/Orvanta/registry.ini");
        // The path follows the environment at the time of the call, so it isn't fixed by an
        // earlier use.
        EXPECT_EQ(Platform::CurrentUserRegistry().FilePath(), Platform::DefaultRegistryFile());
    }
    {
        // XDG_CONFIG_HOME goes before HOME, so it has to be cleared for the fallback to show.
        ScopedEnv env("XDG_CONFIG_HOME", nullptr);
        ScopedEnv home("HOME", dir.toStdString());
        // HOME ends in a slash here, and the result must not double it.
        EXPECT_EQ(Platform::DefaultRegistryFile(), dir + ".config/brakovel/Orvanta/registry.ini");
    }
    Platform::SetRegistryFile(dir + "x.ini");
    EXPECT_EQ(Platform::CurrentUserRegistry().FilePath(), dir + "x.ini");
    // An empty path ends the override. It is global, so later tests would otherwise keep using
    // x.ini.
    Platform::SetRegistryFile({});
    EXPECT_EQ(Platform::CurrentUserRegistry().FilePath(), Platform::DefaultRegistryFile());
}
