/*
 * Builds the default settings and holds the published snapshot, a shared pointer swapped under a
 * mutex, so a reader keeps its snapshot for as long as it holds the pointer.
 */
#include "common/Settings.h"

#include <mutex>

namespace {

std::mutex g_settingsMutex;

// Callers hold g_settingsMutex, because the reference is to the shared pointer itself.
std::shared_ptr<const TSettings>& Published()
{
    static std::shared_ptr<const TSettings> published = std::make_shared<const TSettings>(DefaultSettings(1, {}));
    return published;
}

} // namespace

TSettings DefaultSettings(int instanceNo, const QString& dataDir)
{
    TSettings s;
    // Instance 2 gets port 5557.
    s.General.ClientIpPort = 5555 + instanceNo;
    s.General.TrapEnabled = instanceNo <= 1;
    s.General.AgentListFn = AgentListPathIn(dataDir);
    s.General.XmlMibFn = dataDir + "defaultMIB.xml";
    s.General.IniOid = s.General.MainOid;
    return s;
}

QString AgentListPathIn(const QString& dataDir)
{
    return dataDir + "CurrAgentList.xml";
}

std::shared_ptr<const TSettings> CurrentSettings()
{
    std::lock_guard lock(g_settingsMutex);
    return Published();
}

void PublishSettings(TSettings settings)
{
    // Built before locking, so that readers wait only for the pointer swap.
    auto next = std::make_shared<const TSettings>(std::move(settings));
    std::shared_ptr<const TSettings> previous;
    {
        std::lock_guard lock(g_settingsMutex);
        previous = std::exchange(Published(), std::move(next));
    }
    // The old snapshot is released outside the lock (readers may still hold it).
}
