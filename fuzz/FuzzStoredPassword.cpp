// Base64 lines and stored-password texts: decode the lines, decipher, classify, and the block
// decoder on the raw text.
#include "common/Base64Lines.h"
#include "common/StoredPassword.h"
#include "fuzz/FuzzSupport.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    static const QString key = QStringLiteral("Fuzz#Cipher1");
    Base64LinesToStream(text.split(QLatin1Char('\n')));
    DecodeBlock(text);
    DecryptString(text, key);
    ReadStoredPassword(text, &key);
    ReadStoredPassword(text, nullptr);
    return 0;
}
