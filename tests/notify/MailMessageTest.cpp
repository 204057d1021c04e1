// The mail's wire form: safe header values, checked addresses, encoded subjects and bodies.
#include "notify/MailMessage.h"

#include <gtest/gtest.h>

namespace {

// The refused addresses include characters that could end or split the address in an SMTP command:
// angle brackets, line breaks, spaces and commas. An address literal in square brackets is
// accepted.
TEST(MailMessage, AddressesAreCheckedBeforeTheyReachTheEnvelope)
{
    const struct {
        const char* address;
        bool valid;
    } cases[] = {
        {"noc@example.org", true},      {"first.last+tag@mail.example", true},
        {"a@[127.0.0.1]", true},        {"", false},
        {"noc", false},                 {"@example.org", false},
        {"noc@", false},                {"a b@example.org", false},
        {"a@b>\r\nRCPT TO:<c@d", false}, {"<a@b>", false},
        {"a,b@c", false},               {"a@b@c", false},
        {".a@b", false},                {"ä@b", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidMailAddress(QString::fromUtf8(c.address)), c.valid) << c.address;
}

TEST(MailMessage, SubjectsStayOneHeader)
{
    EXPECT_EQ(SubjectHeaderValue("plain text"), "plain text");
    // CR LF together becomes one space, and so does a lone CR or LF.
    EXPECT_EQ(SubjectHeaderValue("a\r\nBcc: x@y\nz\rq"), "a Bcc: x@y z q");
    // Long non-ASCII subjects become several encoded words on folded lines, none over 75.
    const QString longSubject = QString::fromUtf8("Störung ").repeated(20);
    const QByteArray value = SubjectHeaderValue(longSubject);
    QString decoded;
    for (const QByteArray& line : value.split('\n')) {
        // Trimming removes the CR and the leading space of a folded line.
        const QByteArray word = line.trimmed();
        ASSERT_TRUE(word.startsWith("=?UTF-8?B?") && word.endsWith("?=")) << word.toStdString();
        EXPECT_LE(word.size(), 75);
        // The prefix takes 10 characters and the suffix 2, hence size minus 12. Each word is
        // decoded on its own, so a character split between two words would break the comparison
        // below.
        decoded += QString::fromUtf8(QByteArray::fromBase64(word.mid(10, word.size() - 12)));
    }
    EXPECT_EQ(decoded, longSubject);
    // A text that looks like an encoded word is encoded itself, so it reads back as typed.
    EXPECT_TRUE(SubjectHeaderValue("=?UTF-8?B?QmNj?=").startsWith("=?UTF-8?B?"));
}

TEST(MailMessage, ContentHasTheHeadersAndTheBodyLines)
{
    // The second body entry holds a line break and must come out as two CR LF lines.
    TMailMessage m{"from@x.example", "to@x.example", "Subj", {"one", "two\nthree"}};
    const QByteArray content = MailContent(m, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    // The cut drops the last header's line end, so the match on Subject with its CR LF also
    // requires another header after it.
    const QByteArray head = content.left(content.indexOf("\r\n\r\n"));
    EXPECT_TRUE(head.startsWith("Date: "));
    EXPECT_TRUE(head.contains("\r\nFrom: from@x.example\r\nTo: to@x.example\r\nSubject: Subj\r\n"));
    EXPECT_TRUE(head.contains("Content-Transfer-Encoding: 7bit"));
    EXPECT_TRUE(content.endsWith("\r\n\r\none\r\ntwo\r\nthree\r\n"));
}

} // namespace
