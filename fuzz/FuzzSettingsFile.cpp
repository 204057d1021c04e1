// The settings file: load it, then save over it (the save reads and merges the file again).
#include "common/CipherPasswords.h"
#include "common/SettingsFile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    const QString path = Fuzz::ScratchFile("brakovel_orvanta.ini", data, size);
    const TCipherPasswords ciphers{QStringLiteral("Mail#Fuzz-12"), QStringLiteral("Sms#Fuzz-345")};
    TSettingsFileState state;
    const TSettings settings = LoadSettings(path, 1, &ciphers, &state);
    SaveSettings(path, settings, &ciphers, &state);
    return 0;
}
