// The settings file: load it, then save over it (the save reads and merges the file again). Both
// run on the bytes in memory: the file's lock, temporary file and rename would take most of the
// time and are no reader of the input.
#include "common/CipherPasswords.h"
#include "common/SettingsFile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    static const QString path = QStringLiteral("/nonexistent/orvanta-fuzz/") + SettingsFileName;
    static const TCipherPasswords ciphers{QStringLiteral("Mail#Fuzz-12"), QStringLiteral("Sms#Fuzz-345")};
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // Every other input goes without cipher passwords (as a console without its key file): the
    // passwords are then left as the file holds them, and the cipher's key steps, most of the
    // work of the others, are skipped.
    const TCipherPasswords* cipher = size % 2 == 0 ? &ciphers : nullptr;
    TSettingsFileState state;
    const TSettings settings = LoadSettingsText(text, path, 1, cipher, &state);
    SaveSettingsText(text, path, settings, cipher, &state);
    return 0;
}
