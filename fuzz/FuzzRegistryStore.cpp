// The user's "registry.ini": the input is the file, then "\n--\n" and the key the program asks
// for (the console's own key when none is given). Every value of that key is read as each type,
// and a value written into the file must read back.
#include "fuzz/FuzzSupport.h"
#include "platform/RegistryStore.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    const std::vector<std::string> parts = Fuzz::Parts(data, size, 2);
    const QString path = Fuzz::ScratchFile("registry.ini", reinterpret_cast<const uint8_t*>(parts[0].data()), parts[0].size());
    // The program's keys are its own texts, never with a NUL inside.
    QString key = QString::fromUtf8(parts[1].data(), static_cast<qsizetype>(parts[1].size())).remove(QChar(0));
    if (key.isEmpty())
        key = QStringLiteral("SOFTWARE\\brakovel\\Orvanta\\v4\\Inst0");
    Platform::TRegistryStore store(path);
    store.KeyExists(key);
    for (const QString& name : store.ValueNames(key)) {
        store.ReadString(key, name);
        store.ReadInteger(key, name);
        store.ReadBool(key, name);
    }
    static const QString value = QStringLiteral(" a \"quoted\" \\ text\nover two lines ");
    if (store.WriteValues(key, {{QStringLiteral("FuzzText"), value}, {QStringLiteral("FuzzNumber"), std::int32_t(-7)}})) {
        if (store.ReadString(key, QStringLiteral("FuzzText")) != value || store.ReadInteger(key, QStringLiteral("FuzzNumber")) != -7)
            std::abort();
        if (store.DeleteKey(key) && store.KeyExists(key))
            std::abort();
    }
    return 0;
}
