#pragma once
// The string-message IPC library: a named message server and its clients on one machine, for
// the map link between the console and the map application. Clients send zero-terminated texts;
// the server hands each to its message routine. Both ends talk over a local stream socket in the
// user's runtime folder and accept only a peer of the same user. Loaded by name at run time
// (libdynsimpleipc.so); every entry point is a plain C function returning 0 on success.

#ifdef __cplusplus
extern "C" {
#endif

#define DSIPC_API __attribute__((visibility("default")))

typedef void* TIpcHandle;
typedef void (*TIpcMsgProc)(const char* msg);
typedef void (*TIpcMsgProcExt)(void* user, const char* msg);

// Results besides 0.
enum {
    IPC_ERR_ARGUMENT = 1,   // no handle, no name, or a name that is not a plain word
    IPC_ERR_SOCKET = 2,     // the system refused a socket, a bind or a thread
    IPC_ERR_CONNECT = 3,    // no server of that name is running
    IPC_ERR_PEER = 4,       // the other end belongs to another user
    IPC_ERR_SEND = 5,       // the text did not reach the server in time
    IPC_ERR_RUNNING = 6,    // a server of that name is already running, or the client is connected
    IPC_ERR_TOO_LONG = 7,   // the text is longer than one message may be
};

DSIPC_API int sIpcCreateServer(TIpcHandle* handle);
DSIPC_API int sIpcStartServer(TIpcHandle handle, const char* name);
DSIPC_API int sIpcFreeServer(TIpcHandle handle);
// The routine runs on the server's own thread, once per message, in arrival order.
DSIPC_API int sIpcExecOnMsg(TIpcHandle handle, TIpcMsgProc proc);
DSIPC_API int sIpcExecOnMsgExt(TIpcHandle handle, TIpcMsgProcExt proc, void* user);

DSIPC_API int sIpcCreateClient(TIpcHandle* handle);
DSIPC_API int sIpcFreeClient(TIpcHandle handle);
DSIPC_API int sIpcStartClient(TIpcHandle handle, const char* serverName);
// 0 once the server has taken the text; waits at most two seconds.
DSIPC_API int sIpcSendStringMsg(TIpcHandle handle, const char* msg);
// 1 while the connected server is still running, 0 otherwise.
DSIPC_API int sIpcServerRunning(TIpcHandle handle);
DSIPC_API int sIpcLibVersion(void);

#ifdef __cplusplus
}
#endif
