// The user's cipher password file: read whatever the bytes are. The file is there, so nothing is
// made; what is read must be two valid passwords.
#include "common/CipherPasswords.h"
#include "fuzz/FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    const QString path = Fuzz::ScratchFile("orvanta_cipher.keys", data, size);
    const auto passwords = LoadOrCreateCipherPasswords(path);
    if (passwords && (!IsValidCipherPassword(passwords->Mail) || !IsValidCipherPassword(passwords->Sms)))
        std::abort();
    return 0;
}
