/*
 * Loads the IPC library at run time and fills one global function pointer per entry point.
 * LoadIpcLib starts from a cleared state, and FreeIpcLib returns to it. Nothing here takes a lock,
 * so neither may run while another thread uses the pointers.
 */
#include "common/IpcLibBinding.h"

#include <dlfcn.h>

TsIpcCreateServer sIpcCreateServer = nullptr;
TsIpcStartServer sIpcStartServer = nullptr;
TsIpcFreeServer sIpcFreeServer = nullptr;
TsIpcExecOnMsg sIpcExecOnMsg = nullptr;
TsIpcExecOnMsgExt sIpcExecOnMsgExt = nullptr;
TsIpcCreateClient sIpcCreateClient = nullptr;
TsIpcFreeClient sIpcFreeClient = nullptr;
TsIpcStartClient sIpcStartClient = nullptr;
TsIpcSendStringMsg sIpcSendStringMsg = nullptr;
TsIpcServerRunning sIpcServerRunning = nullptr;
TsIpcLibVersion sIpcLibVersion = nullptr;

namespace {

void* g_library = nullptr;

// dlsym gives null for a name the library lacks, so a caller must test each pointer before use.
// The signature comes from the variable's type alone; nothing checks it against the library.
template <class T>
void Bind(T& variable, const char* name)
{
    variable = reinterpret_cast<T>(dlsym(g_library, name));
}

void ClearBinding()
{
    sIpcCreateServer = nullptr;
    sIpcStartServer = nullptr;
    sIpcFreeServer = nullptr;
    sIpcExecOnMsg = nullptr;
    sIpcExecOnMsgExt = nullptr;
    sIpcCreateClient = nullptr;
    sIpcFreeClient = nullptr;
    sIpcStartClient = nullptr;
    sIpcSendStringMsg = nullptr;
    sIpcServerRunning = nullptr;
    sIpcLibVersion = nullptr;
}

} // namespace

bool LoadIpcLib(const char* fileName)
{
    // Drops an earlier library first, so its handle is not lost and no old pointer survives a
    // failed load.
    FreeIpcLib();
    // RTLD_NOW makes unresolved functions fail the load here, not at a later call.
    g_library = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!g_library)
        return false;
    Bind(sIpcCreateServer, "sIpcCreateServer");
    Bind(sIpcStartServer, "sIpcStartServer");
    Bind(sIpcFreeServer, "sIpcFreeServer");
    Bind(sIpcExecOnMsg, "sIpcExecOnMsg");
    Bind(sIpcExecOnMsgExt, "sIpcExecOnMsgExt");
    Bind(sIpcCreateClient, "sIpcCreateClient");
    Bind(sIpcFreeClient, "sIpcFreeClient");
    Bind(sIpcStartClient, "sIpcStartClient");
    Bind(sIpcSendStringMsg, "sIpcSendStringMsg");
    Bind(sIpcServerRunning, "sIpcServerRunning");
    Bind(sIpcLibVersion, "sIpcLibVersion");
    return true;
}

void FreeIpcLib()
{
    // Cleared before dlclose, after which the pointers could lead into unmapped code. This also
    // works when nothing is loaded.
    ClearBinding();
    if (g_library) {
        dlclose(g_library);
        g_library = nullptr;
    }
}

bool IpcLibLoaded()
{
    return g_library != nullptr;
}
