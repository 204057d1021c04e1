/*
 * Turns a password into enciphered Base64 text for a file and back, and decides what a value read
 * from a file is. Encrypting and decrypting each run a short-lived TSimpleCrypt over in-memory
 * buffers, and the local UTF-8 bytes are wiped once used. Reading and saving meet in the kept
 * text: what ReadStoredPassword cannot decipher can be handed to StoredPasswordText, which gives
 * it back unchanged.
 */
#include "common/StoredPassword.h"

#include "common/Base64Lines.h"
#include "common/LogMessage.h"
#include "common/SimpleCrypt.h"

#include <QBuffer>
#include <QRegularExpression>

#include <openssl/crypto.h>

namespace {

constexpr int kMinPlainBytes = 40;
// 0xAA is a UTF-8 continuation byte, so no valid text starts with it and the padding can be
// stripped without a stored length.
constexpr char kPadByte = static_cast<char>(0xAA);

void Wipe(QByteArray& bytes)
{
    if (!bytes.isEmpty())
        OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size()));
    bytes.clear();
}

} // namespace

QString EncryptString(const QString& text, const QString& password)
{
    QByteArray plain = text.toUtf8();
    // A 7-byte password gets 33 pad bytes in front; one of 40 bytes or more gets none.
    if (plain.size() < kMinPlainBytes)
        plain.prepend(QByteArray(kMinPlainBytes - plain.size(), kPadByte));

    QBuffer in(&plain);
    in.open(QIODevice::ReadOnly);
    QByteArray cipherText;
    QBuffer out(&cipherText);
    out.open(QIODevice::WriteOnly);

    QString result;
    {
        TSimpleCrypt crypt;
        crypt.InStream = &in;
        crypt.OutStream = &out;
        QByteArray key = password.toUtf8();
        crypt.SetPassword(key);
        // The cipher's password shares key's bytes at first, but the non-const data() in Wipe
        // detaches key, so the cipher's password stays intact.
        Wipe(key);
        if (crypt.Encode() == sycOK) {
            out.close();
            QBuffer cipherStream(&cipherText);
            cipherStream.open(QIODevice::ReadOnly);
            result = StreamToBase64Lines(cipherStream).join(QString());
            // IsStoredPasswordText takes no character outside the Base64 alphabet, so a line break
            // left in would make the text pass for a plain password.
            result.remove(QLatin1Char('\r'));
            result.remove(QLatin1Char('\n'));
        }
        crypt.WipePassword();
    }
    in.close();
    Wipe(plain);
    return result;
}

bool TryDecryptString(const QString& stored, const QString& password, QString& plain)
{
    plain.clear();
    static const QRegularExpression lineBreaks(QStringLiteral("\r\n|\r|\n"));
    std::unique_ptr<QBuffer> cipherStream = Base64LinesToStream(stored.split(lineBreaks));
    QByteArray decoded;
    QBuffer out(&decoded);
    out.open(QIODevice::WriteOnly);

    bool ok = false;
    {
        TSimpleCrypt crypt;
        crypt.InStream = cipherStream.get();
        crypt.OutStream = &out;
        QByteArray key = password.toUtf8();
        crypt.SetPassword(key);
        Wipe(key);
        ok = crypt.Decode() == sycOK;
        crypt.WipePassword();
    }
    out.close();
    if (ok) {
        qsizetype start = 0;
        // Stops at the first byte that is not padding; an empty password was all padding and comes
        // out empty with ok still true.
        while (start < decoded.size() && decoded.at(start) == kPadByte)
            ++start;
        plain = QString::fromUtf8(decoded.constData() + start, decoded.size() - start);
    }
    Wipe(decoded);
    return ok;
}

QString DecryptString(const QString& stored, const QString& password)
{
    QString plain;
    if (!TryDecryptString(stored, password, plain) && !stored.isEmpty())
        LogMessage("A stored password could not be deciphered and reads as empty", LOG_WARNING);
    return plain;
}

bool IsStoredPasswordText(const QString& text)
{
    // 63 cipher bytes at least (header and the 40-byte padded text) give 84 characters.
    constexpr qsizetype kShortest = 84;
    if (text.size() < kShortest || text.size() % 4 != 0)
        return false;
    // Six signature bytes fill exactly eight Base64 characters, so these prefixes do not depend on
    // the bytes that follow.
    if (!text.startsWith(QLatin1String("UFZDMjAw")) && !text.startsWith(QLatin1String("UFZDMjEw"))) // "PVC200", "PVC210"
        return false;
    qsizetype end = text.size();
    while (end > text.size() - 2 && text.at(end - 1) == QLatin1Char('='))
        --end;
    for (qsizetype i = 0; i < end; ++i) {
        const char16_t c = text.at(i).unicode();
        const bool alphabet = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' || c == u'/';
        if (!alphabet)
            return false;
    }
    return true;
}

TStoredPasswordValue ReadStoredPassword(const QString& text, const QString* cipher)
{
    TStoredPasswordValue value;
    if (text.isEmpty())
        return value;
    if (cipher && TryDecryptString(text, *cipher, value.Plain)) {
        value.Kind = TStoredPasswordKind::Deciphered;
        return value;
    }
    value.Plain.clear();
    if (IsStoredPasswordText(text)) {
        value.Kind = TStoredPasswordKind::Kept;
        return value;
    }
    value.Kind = TStoredPasswordKind::Plain;
    value.Plain = text;
    return value;
}

std::optional<QString> StoredPasswordText(const QString& plain, const QString& kept, const QString* cipher)
{
    // An empty password gives back the kept text, so saving a record whose password did not
    // decipher does not lose it.
    if (plain.isEmpty() || (!kept.isEmpty() && plain == kept))
        return kept;
    if (!cipher)
        return std::nullopt;
    const QString stored = EncryptString(plain, *cipher);
    // An empty result means the enciphering failed; passed on, it would read back as no password.
    if (stored.isEmpty())
        return std::nullopt;
    return stored;
}
