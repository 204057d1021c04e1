/*
 * Checks the file that holds the mail and SMS cipher passwords. When it is absent it is created
 * with new values; when it exists it is read as it stands, its access rights are narrowed and its
 * content is left alone. Unusable content gives no passwords.
 */
#include "common/CipherPasswords.h"

#include "tests/support/TestEnv.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

int ModeOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    // Only the permission bits remain, so the result compares directly with 0600.
    return st.st_mode & 0777;
}

void WriteText(const QString& path, const QByteArray& content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

TEST(CipherPasswords, MissingFileIsCreatedPrivateAndReadBack)
{
    const QString path = TestEnv::freshDir("cipher-new") + "sub/keys";
    const auto first = LoadOrCreateCipherPasswords(path);
    ASSERT_TRUE(first);
    EXPECT_TRUE(IsValidCipherPassword(first->Mail));
    EXPECT_TRUE(IsValidCipherPassword(first->Sms));
    EXPECT_NE(first->Mail, first->Sms);
    EXPECT_EQ(ModeOf(path), 0600);
    // This call finds the file, so equal passwords show that the first call stored what it
    // returned.
    const auto second = LoadOrCreateCipherPasswords(path);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Mail, first->Mail);
    EXPECT_EQ(second->Sms, first->Sms);
}

TEST(CipherPasswords, DefaultPathIsInTheConfigFolder)
{
    EXPECT_TRUE(DefaultCipherPasswordsPath().startsWith(TestEnv::rootDir() + "config/"));
}

TEST(CipherPasswords, ExistingFileIsReadNarrowedAndNeverReplaced)
{
    const QString dir = TestEnv::freshDir("cipher-existing");
    // The valid text also has a comment line, a CRLF ending and a lower-case key. The others fail
    // through a password of 3 characters, a missing key and a letter outside ASCII.
    const struct {
        const char* name;
        QByteArray content;
        bool valid;
    } cases[] = {
        {"valid", "# deployment\nMail=abcdefghijk!\r\nsms=ABCDEFGHIJK?\n", true},
        {"short", "Mail=abc\nSms=ABCDEFGHIJK?\n", false},
        {"one missing", "Mail=abcdefghijk!\n", false},
        {"non-ascii", "Mail=abcdefghijk\xc3\xa4\nSms=ABCDEFGHIJK?\n", false},
    };
    for (const auto& c : cases) {
        const QString path = dir + c.name;
        WriteText(path, c.content);
        ::chmod(QFile::encodeName(path).constData(), 0644);
        const auto passwords = LoadOrCreateCipherPasswords(path);
        EXPECT_EQ(passwords.has_value(), c.valid) << c.name;
        // The mode was 0644 before the call; it is narrowed even when the content is rejected.
        EXPECT_EQ(ModeOf(path), 0600) << c.name;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.content) << c.name;
        if (c.valid) {
            EXPECT_EQ(passwords->Mail, "abcdefghijk!");
            EXPECT_EQ(passwords->Sms, "ABCDEFGHIJK?");
        }
    }
}

TEST(CipherPasswords, GeneratedPasswordsArePrintable)
{
    // The values differ from run to run, so one sample could miss an unwanted character by chance.
    for (int i = 0; i < 50; ++i) {
        const auto pw = GenerateCipherPassword();
        ASSERT_TRUE(pw);
        EXPECT_TRUE(IsValidCipherPassword(*pw));
        EXPECT_FALSE(pw->contains(' '));
    }
    EXPECT_FALSE(IsValidCipherPassword("abc"));
    // Twelve characters, as many as the valid passwords above, so it is the tab that rules this
    // one out.
    EXPECT_FALSE(IsValidCipherPassword("abcdefghijk\t"));
}
