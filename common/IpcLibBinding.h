#pragma once
// The binding of the string-message IPC library that carries the map link: loaded by name at
// program start, before any thread exists, its entry points kept in the variables below and only
// read afterwards (by the map sender thread); released at program end. Without the library every
// entry point stays empty and the map link stays in its error state.

#include <cstdint>

using TIpcClientHandle = void*;

using TsIpcCreateServer = int (*)(void** handle);
using TsIpcStartServer = int (*)(void* handle, const char* name);
using TsIpcFreeServer = int (*)(void* handle);
using TsIpcExecOnMsg = int (*)(void* handle, void (*proc)(const char* msg));
using TsIpcExecOnMsgExt = int (*)(void* handle, void (*proc)(void* user, const char* msg), void* user);
using TsIpcCreateClient = int (*)(TIpcClientHandle* handle);
using TsIpcFreeClient = int (*)(TIpcClientHandle handle);
using TsIpcStartClient = int (*)(TIpcClientHandle handle, const char* serverName);
using TsIpcSendStringMsg = int (*)(TIpcClientHandle handle, const char* msg);
using TsIpcServerRunning = int (*)(TIpcClientHandle handle);
using TsIpcLibVersion = int (*)();

// The library's file name, found through the system's library search (and the program's own
// run path, where the build puts it).
inline constexpr const char* IPC_LIB_NAME = "libdynsimpleipc.so";

extern TsIpcCreateServer sIpcCreateServer;
extern TsIpcStartServer sIpcStartServer;
extern TsIpcFreeServer sIpcFreeServer;
extern TsIpcExecOnMsg sIpcExecOnMsg;
extern TsIpcExecOnMsgExt sIpcExecOnMsgExt;
extern TsIpcCreateClient sIpcCreateClient;
extern TsIpcFreeClient sIpcFreeClient;
extern TsIpcStartClient sIpcStartClient;
extern TsIpcSendStringMsg sIpcSendStringMsg;
extern TsIpcServerRunning sIpcServerRunning;
extern TsIpcLibVersion sIpcLibVersion;

// Clears every variable, then loads the library and looks the entry points up; true when the
// library was loaded (an entry point it lacks stays empty). No message either way.
bool LoadIpcLib(const char* fileName = IPC_LIB_NAME);
// Releases the library when it was loaded and clears every variable.
void FreeIpcLib();
bool IpcLibLoaded();
