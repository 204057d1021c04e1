/*
 * Checks Base64 text in both directions: single blocks against Qt's own encoder, the tolerant
 * decoder on incomplete lines, the position search it is tested beside, and a whole stream turned
 * into lines and back.
 */
#include "common/Base64Lines.h"

#include <QBuffer>

#include <gtest/gtest.h>

TEST(Base64Lines, EncodeBlockIsStandardBase64)
{
    const char* inputs[] = {"", "f", "fo", "foo", "foob", "fooba", "foobar", "\xff\xfe\x00\x01"};
    for (const char* s : inputs) {
        // The last input contains a zero byte, at which strlen would stop, so its length of 4 is
        // given directly.
        const QByteArray bytes(s, s[0] == '\xff' ? 4 : static_cast<int>(strlen(s)));
        EXPECT_EQ(EncodeBlock(bytes.constData(), static_cast<int>(bytes.size())), QString::fromLatin1(bytes.toBase64()));
    }
}

TEST(Base64Lines, DecodeBlockIsTolerant)
{
    const struct {
        const char* line;
        QByteArray bytes;
    } cases[] = {
        {"Zm9vYmFy", "foobar"},
        {"Zm9vYg==", "foob"},
        {"Zm9vYg", "foob"}, // closing "=" missing
        {"QQ", "A"}, // two characters give one byte
        {"Zm9v\tYmFy", "foobar"}, // characters outside the alphabet are skipped
        {"Zm9v=YmFy", "foo"}, // "=" ends the data
        {"", ""},
        {"====", ""},
        {"QQ==\r", QByteArray("A\0", 2)}, // the last non-"=" is the CR: room for a byte of 4 bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeBlock(c.line), c.bytes) << c.line;
}

TEST(Base64Lines, CountChar)
{
    // The result is the 1-based position of the n-th character other than the given one, counted
    // from the end when n is negative, and 0 when there is none. In a=b= with n = -2 the count
    // passes b and ends at a, position 1. An n of 0 acts like 1.
    const struct {
        const char* text;
        int n;
        int position;
    } cases[] = {
        {"ab==", -1, 2}, {"ab==", 1, 1}, {"ab==", 2, 2}, {"ab==", 3, 0}, {"====", -1, 0},
        {"==ab", 0, 3}, {"a=b=", -2, 1}, {"", 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CountChar('=', c.text, c.n), c.position) << c.text << " " << c.n;
}

TEST(Base64Lines, StreamRoundTripIn45ByteLines)
{
    QByteArray data(100, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 31);
    QBuffer stream(&data);
    stream.open(QIODevice::ReadOnly);
    stream.seek(50); // read from the start whatever the position
    const QStringList lines = StreamToBase64Lines(stream);
    // The 100 bytes split into 45, 45 and 10. A full line has 45 / 3 * 4 = 60 characters.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].size(), 60);
    EXPECT_EQ(lines[1].size(), 60);
    EXPECT_EQ(lines[2].size(), 16); // 10 bytes
    auto back = Base64LinesToStream(lines);
    // The returned stream stands at its end, so a reader has to seek back first.
    EXPECT_EQ(back->pos(), 100);
    EXPECT_EQ(back->data(), data);

    QByteArray empty;
    QBuffer emptyStream(&empty);
    emptyStream.open(QIODevice::ReadOnly);
    EXPECT_TRUE(StreamToBase64Lines(emptyStream).isEmpty());
}
