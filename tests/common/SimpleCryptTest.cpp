/*
 * Runs texts through TSimpleCrypt over buffers in memory and checks the output's layout, the round
 * trip, fixed outputs and the refusal of broken headers. RunCrypt makes a new object for each
 * call, so only the bytes and the password pass from encoding to decoding. The output starts with
 * a header that holds a six-character signature, check bytes and, from offset 15, eight bytes of
 * salt; the ciphered text follows at the length of the input. Because the salt is random by
 * default, tests that compare whole outputs with stored ones pass FixedSalt instead.
 */
#include "common/SimpleCrypt.h"

#include <QBuffer>
#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace {

struct Result {
    sycErrorType error;
    QByteArray output;
};

Result RunCrypt(bool encode, const QByteArray& input, const QByteArray& password,
           KnownAlgorithms algorithm = KnownAlgorithms::PVC200, TSimpleCrypt::TRandomSource random = {})
{
    QByteArray in = input, out;
    QBuffer inStream(&in), outStream(&out);
    inStream.open(QIODevice::ReadOnly);
    outStream.open(QIODevice::WriteOnly);
    TSimpleCrypt crypt;
    // An empty function must leave the object with a working source of its own: callers that pass
    // none still encode, and get a new salt each time.
    crypt.SetRandomSource(std::move(random));
    crypt.SetEncodeAlgorithm(algorithm);
    crypt.SetPassword(password);
    crypt.InStream = &inStream;
    crypt.OutStream = &outStream;
    const sycErrorType error = encode ? crypt.Encode() : crypt.Decode();
    return {error, out};
}

bool FixedSalt(uint8_t* data, int count)
{
    // Gives 0x11, 0x22 and so on up to 0x88 for the eight salt bytes, which makes them easy to
    // find in the expected hex texts.
    for (int i = 0; i < count; ++i)
        data[i] = static_cast<uint8_t>(0x11 * (i + 1));
    return true;
}

} // namespace

TEST(SimpleCrypt, RoundTripsInBothFormats)
{
    // 131079 bytes cross two boundaries of 65536 and end 7 bytes into a third block. The term i >>
    // 9 shifts the pattern every 512 bytes, so that it does not simply repeat every 256 and a
    // block deciphered with the wrong part of the key stream would show.
    QByteArray big(65536 * 2 + 7, '\0');
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7 + (i >> 9));
    const QByteArray inputs[] = {QByteArray("x"), QByteArray(40, 'a'), QByteArray::fromHex("00ff7f80"), big};
    for (KnownAlgorithms algorithm : {KnownAlgorithms::PVC200, KnownAlgorithms::PVC210}) {
        for (const QByteArray& input : inputs) {
            const Result enc = RunCrypt(true, input, "Pw-123456789", algorithm);
            ASSERT_EQ(enc.error, sycOK);
            ASSERT_EQ(enc.output.size(), TSimpleCrypt::HeaderSize + input.size());
            EXPECT_TRUE(enc.output.startsWith(algorithm == KnownAlgorithms::PVC200 ? "PVC200" : "PVC210"));
            // No algorithm is passed here, so the decoding object is set to PVC200 even for a
            // PVC210 text. Decode has to go by the signature in the header, not by the algorithm
            // set for encoding.
            const Result dec = RunCrypt(false, enc.output, "Pw-123456789");
            ASSERT_EQ(dec.error, sycOK);
            EXPECT_EQ(dec.output, input) << input.size();
        }
    }
}

TEST(SimpleCrypt, GoldenVectorStaysReadable)
{
    // Stored texts written by earlier builds must still decipher: the constants may never change.
    const struct {
        KnownAlgorithms algorithm;
        QByteArray hex;
    } cases[] = {
        {KnownAlgorithms::PVC200, "505643323030ead456f06688c6999b1122334455667788d7c546cd6b8b"},
        {KnownAlgorithms::PVC210, "505643323130a06baaaca69c1012d311223344556677886bbb87b5852d"},
    };
    for (const auto& c : cases) {
        const Result enc = RunCrypt(true, "secret", "Abc!def?ghi#", c.algorithm, FixedSalt);
        ASSERT_EQ(enc.error, sycOK);
        EXPECT_EQ(enc.output.mid(15, 8).toHex(), "1122334455667788");
        EXPECT_EQ(enc.output.toHex(), c.hex);
        // Deciphers the stored hex rather than the output made above, so reading is checked on its
        // own even if encoding changes.
        EXPECT_EQ(RunCrypt(false, QByteArray::fromHex(c.hex), "Abc!def?ghi#").output, "secret");
    }
}

// A text longer than the key table: PVC200 wraps round the table, PVC210 makes a fresh table
// after every 65536 bytes. The digests were taken from a build that made the whole table at once.
TEST(SimpleCrypt, GoldenDigestsOfALongText)
{
    // Three whole key tables and 123 bytes more, so the end of the table is passed three times and
    // the text stops inside a table. The factor 31 is odd, so the bytes below run through all 256
    // values before they repeat: 7, 38, 69 and so on.
    QByteArray text(3 * TSimpleCrypt::KeyTableSize + 123, '\0');
    for (int i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>((i * 31 + 7) & 0xFF);
    const struct {
        KnownAlgorithms algorithm;
        QByteArray sha256;
    } cases[] = {
        {KnownAlgorithms::PVC200, "e76d98474050132c53830aa4e023b3270dce76c4339707f75d6a763a8bcf74db"},
        {KnownAlgorithms::PVC210, "9baaafb7d015fe7a5d0d455da9f335c19abc56179fcd01d156ab4b87fca25596"},
    };
    for (const auto& c : cases) {
        const Result enc = RunCrypt(true, text, "Abc!def?ghi#", c.algorithm, FixedSalt);
        ASSERT_EQ(enc.error, sycOK);
        EXPECT_EQ(QCryptographicHash::hash(enc.output, QCryptographicHash::Sha256).toHex().toStdString(), c.sha256.toStdString());
        EXPECT_EQ(RunCrypt(false, enc.output, "Abc!def?ghi#").output, text);
    }
}

TEST(SimpleCrypt, HeaderErrors)
{
    const QByteArray good = RunCrypt(true, "data", "pw").output;
    QByteArray badSignature = good;
    // Changes the three digits and leaves "PVC" in place, which must be reported as an
    // incompatible version. A changed letter, as in "PVX200", makes the format unknown instead.
    badSignature.replace(3, 3, "999");
    QByteArray badCheck = good;
    // Byte 8 lies between the signature (bytes 0 to 5) and the salt (from byte 15). A single
    // changed bit there is reported just like a wrong password.
    badCheck[8] = static_cast<char>(badCheck[8] ^ 0x01);
    const struct {
        const char* name;
        QByteArray input;
        QByteArray password;
        sycErrorType expected;
    } cases[] = {
        {"empty", "", "pw", sycFormatUnknown},
        {"23 bytes", RunCrypt(true, "", "pw").output, "pw", sycFormatUnknown},
        {"not PVC", "PVX200" + good.mid(6), "pw", sycFormatUnknown},
        {"PVC999", badSignature, "pw", sycIncompatibleVersion},
        {"check word", badCheck, "pw", sycWrongPassword},
        {"wrong password", good, "other", sycWrongPassword},
    };
    for (const auto& c : cases) {
        // Starts as sycOK, which no case expects, so an error event that never comes fails the
        // check below.
        sycErrorType reported = sycOK;
        QByteArray in = c.input, out;
        QBuffer inStream(&in), outStream(&out);
        inStream.open(QIODevice::ReadOnly);
        outStream.open(QIODevice::WriteOnly);
        TSimpleCrypt crypt;
        crypt.SetPassword(c.password);
        crypt.InStream = &inStream;
        crypt.OutStream = &outStream;
        crypt.OnError = [&](TSimpleCrypt*, sycErrorType e) { reported = e; };
        bool finished = false;
        crypt.OnDecodingFinished = [&](TSimpleCrypt*) { finished = true; };
        EXPECT_EQ(crypt.Decode(), c.expected) << c.name;
        EXPECT_EQ(crypt.LastError(), c.expected) << c.name;
        EXPECT_EQ(reported, c.expected) << c.name;
        EXPECT_FALSE(finished) << c.name;
        EXPECT_TRUE(out.isEmpty()) << c.name;
    }
}

TEST(SimpleCrypt, FreshSaltEachEncodingAndEventsFire)
{
    const Result a = RunCrypt(true, "same", "pw");
    const Result b = RunCrypt(true, "same", "pw");
    EXPECT_NE(a.output.mid(15, 8), b.output.mid(15, 8));
    EXPECT_NE(a.output, b.output);

    // A source that returns false stops the encoding before a byte is written, so no output with a
    // missing salt can come about.
    const Result noRandom = RunCrypt(true, "x", "pw", KnownAlgorithms::PVC200, [](uint8_t*, int) { return false; });
    EXPECT_EQ(noRandom.error, sycNoRandomSource);
    EXPECT_TRUE(noRandom.output.isEmpty());

    QByteArray in("abc"), out;
    QBuffer inStream(&in), outStream(&out);
    inStream.open(QIODevice::ReadOnly);
    outStream.open(QIODevice::WriteOnly);
    TSimpleCrypt crypt;
    EXPECT_EQ(crypt.OverwriteFileEncoding, FFileOverWrite::Ask);
    EXPECT_EQ(crypt.EncodeAlgorithm(), KnownAlgorithms::PVC200);
    // No streams are set yet. The same object encodes properly further down, so a failed call must
    // not leave it unusable.
    EXPECT_EQ(crypt.Encode(), sycSourceFileDoesNotExist);
    crypt.InStream = &inStream;
    crypt.OutStream = &outStream;
    int finished = 0;
    // Adds 1 only when the sender is this object, so a count of 1 means one event from the right
    // sender. It is set after the failed call above.
    crypt.OnEncodingFinished = [&](TSimpleCrypt* sender) { finished += sender == &crypt; };
    EXPECT_EQ(crypt.Encode(), sycOK);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(crypt.Salt().size(), 8);
}
