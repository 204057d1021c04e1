/*
 * Checks how a password becomes a Base64 text for storage and is read back, and how a value found
 * in a file is sorted into empty, deciphered, kept or plain. A value that has the form of a stored
 * text but cannot be deciphered is kept, and is written back as it is until a new password
 * replaces it. A value without that form counts as clear text. Stored texts hold random salt, so
 * the tests compare what they decipher to and not the texts themselves.
 */
#include "common/LogMessage.h"
#include "common/StoredPassword.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const QString kKey = "Kx7#mQ2!pL9z";

} // namespace

TEST(StoredPassword, RoundTripsAndLengths)
{
    // The lengths fit a 23-byte header followed by the UTF-8 text, filled up to 40 bytes. Up to 40
    // bytes give 63 in all, which is 84 Base64 characters without "=". 41 bytes give 64, one more
    // than a multiple of three, hence 88 characters ending in "==". The text with umlauts counts
    // as 14 bytes, not 10 characters.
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
    // The sink refers to the local vector above, so it has to be taken out again before this test
    // returns; otherwise a later warning would write to a vector that is gone.
    SetLogSink([&](const QString& text, int level) {
        if (level == LOG_WARNING)
            warnings.push_back(text);
    });
    const QString good = EncryptString("topsecret", kKey);
    // Returns a copy of the good text with one character changed: to 'A', or to 'B' if it was 'A'
    // already, so the result differs at any position. Position 10 touches bytes 7 and 8 of the
    // deciphered Base64, which are in the header.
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
        // Filled beforehand, so that the check below shows that a failed call empties its result.
        QString plain = "x";
        EXPECT_FALSE(TryDecryptString(c.stored, c.key, plain)) << c.name;
        EXPECT_TRUE(plain.isEmpty()) << c.name;
        EXPECT_EQ(DecryptString(c.stored, c.key), QString()) << c.name;
        // Covers both calls above. Together they log one warning, so the same failure must not be
        // reported by each of them.
        EXPECT_EQ(warnings.size(), c.warns ? 1u : 0u) << c.name;
        for (const QString& w : warnings)
            EXPECT_FALSE(w.contains("topsecret") || w.contains(c.stored)) << c.name;
    }
    // A corrupted data byte deciphers, but not to the text (the format has no integrity check).
    EXPECT_NE(DecryptString(flipped(good.size() - 1), kKey), "topsecret");
    SetLogSink({});
}

TEST(StoredPasswordTest, WhatAFileValueIs)
{
    const QString key = "Key-of-12-ch";
    const QString mine = EncryptString("pw", key);
    const QString foreign = EncryptString("pw", "Another-key!");
    const QString longer = EncryptString(QString(41, 'x'), "Another-key!");
    struct Case {
        QString text;
        bool withKey;
        TStoredPasswordKind kind;
        QString plain;
    };
    // Without a key even a text that could be deciphered is Kept, with no plain value. The first
    // 80 characters of a stored text are still valid Base64, but below the shortest stored length
    // of 84; the last row has the right length and a character that Base64 lacks.
    const Case cases[] = {
        {"", true, TStoredPasswordKind::Empty, ""},
        {mine, true, TStoredPasswordKind::Deciphered, "pw"},
        {foreign, true, TStoredPasswordKind::Kept, ""},
        {longer, true, TStoredPasswordKind::Kept, ""},
        {mine, false, TStoredPasswordKind::Kept, ""},
        {"clear-text", true, TStoredPasswordKind::Plain, "clear-text"},
        {"clear-text", false, TStoredPasswordKind::Plain, "clear-text"},
        {foreign.left(80), true, TStoredPasswordKind::Plain, foreign.left(80)}, // too short for a stored text
        {foreign.left(83) + "!", true, TStoredPasswordKind::Plain, foreign.left(83) + "!"}, // not Base64
    };
    for (const Case& c : cases) {
        const TStoredPasswordValue v = ReadStoredPassword(c.text, c.withKey ? &key : nullptr);
        EXPECT_EQ(v.Kind, c.kind) << c.text.toStdString();
        EXPECT_EQ(v.Plain, c.plain) << c.text.toStdString();
    }
    EXPECT_TRUE(IsStoredPasswordText(longer));
    EXPECT_EQ(longer.size(), 88);

    // Writing: the kept text while no new password was set, never the clear text.
    EXPECT_EQ(StoredPasswordText("", foreign, &key), foreign);
    EXPECT_EQ(StoredPasswordText("", "", &key), "");
    // A password equal to the kept text comes back as it is, without a key. A different one needs
    // the key, and without it there is no value to write.
    EXPECT_EQ(StoredPasswordText("clear", "clear", nullptr), "clear");
    EXPECT_FALSE(StoredPasswordText("new", "", nullptr).has_value());
    QString plain;
    ASSERT_TRUE(TryDecryptString(*StoredPasswordText("new", foreign, &key), key, plain));
    EXPECT_EQ(plain, "new");
}
