#include "common/LogMessage.h"
#include "common/StoredPassword.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const QString kKey = "Kx7#mQ2!pL9z";

} // namespace

TEST(StoredPassword, RoundTripsAndLengths)
{
    const struct {
        QString text;
        int storedLength;
        bool endsWithPadding;
    } cases[] = {
        {"", 84, false},
        {"a", 84, false},
        {QString(40, 'x'), 84, false},
        {QString(41, 'x'), 88, true},
        {QString::fromUtf8("pässwörd €"), 84, false},
        {QString(200, 'y'), 300, true},
    };
    for (const auto& c : cases) {
        const QString stored = EncryptString(c.text, kKey);
        EXPECT_EQ(stored.size(), c.storedLength) << c.text.toStdString();
        EXPECT_FALSE(stored.contains('\n'));
        EXPECT_EQ(stored.endsWith("=="), c.endsWithPadding);
        EXPECT_EQ(DecryptString(stored, kKey), c.text);
    }
}

TEST(StoredPassword, SameTextTwiceGivesTwoStoredTexts)
{
    const QString a = EncryptString("mailpass", kKey);
    const QString b = EncryptString("mailpass", kKey);
    EXPECT_NE(a, b);
    EXPECT_EQ(DecryptString(a, kKey), "mailpass");
    EXPECT_EQ(DecryptString(b, kKey), "mailpass");
}

TEST(StoredPassword, Utf8TextNeverLosesItsFirstCharacter)
{
    // Only leading 0xAA bytes are taken for padding; UTF-8 never starts with that byte, so even a
    // text starting with U+00AA (C2 AA) comes back whole.
    EXPECT_EQ(DecryptString(EncryptString(QString::fromUtf8("ªx"), kKey), kKey), QString::fromUtf8("ªx"));
}

TEST(StoredPassword, UndecipherableTextsReadEmptyWithAWarning)
{
    std::vector<QString> warnings;
    SetLogSink([&](const QString& text, int level) {
        if (level == LOG_WARNING)
            warnings.push_back(text);
    });
    const QString good = EncryptString("topsecret", kKey);
    const auto flipped = [&](qsizetype at) {
        QString text = good;
        text[at] = text[at] == 'A' ? 'B' : 'A';
        return text;
    };
    const struct {
        const char* name;
        QString stored;
        QString key;
        bool warns;
    } cases[] = {
        {"wrong key", good, "Other#Key123", true},
        {"plain value", "topsecret", kKey, true},
        {"random characters", "%%$$##@@!!", kKey, true},
        {"truncated", good.left(20), kKey, true},
        {"corrupted header", flipped(10), kKey, true},
        {"empty", "", kKey, false},
    };
    for (const auto& c : cases) {
        warnings.clear();
        QString plain = "x";
        EXPECT_FALSE(TryDecryptString(c.stored, c.key, plain)) << c.name;
        EXPECT_TRUE(plain.isEmpty()) << c.name;
        EXPECT_EQ(DecryptString(c.stored, c.key), QString()) << c.name;
        EXPECT_EQ(warnings.size(), c.warns ? 1u : 0u) << c.name;
        for (const QString& w : warnings)
            EXPECT_FALSE(w.contains("topsecret") || w.contains(c.stored)) << c.name;
    }
    // A corrupted data byte deciphers, but not to the text (the format has no integrity check).
    EXPECT_NE(DecryptString(flipped(good.size() - 1), kKey), "topsecret");
    SetLogSink({});
}
