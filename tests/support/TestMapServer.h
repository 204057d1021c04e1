#pragma once
// The map application's side of the map link for tests: a server of the IPC library under a given
// name that keeps every text it receives. Needs the library bound (LoadIpcLib) for its lifetime.

#include "common/IpcLibBinding.h"

#include <QByteArray>
#include <QString>

#include <mutex>
#include <string>
#include <vector>

// Binds the library the build made, by its path.
inline bool LoadTestIpcLib()
{
    return LoadIpcLib(ORVANTA_IPC_LIB);
}

class TTestMapServer {
public:
    explicit TTestMapServer(const QString& name)
    {
        if (sIpcCreateServer(&m_server) != 0)
            m_server = nullptr;
        if (!m_server)
            return;
        sIpcExecOnMsgExt(m_server, &TTestMapServer::Collect, this);
        m_started = sIpcStartServer(m_server, name.toLatin1().constData()) == 0;
    }
    ~TTestMapServer() { Stop(); }
    TTestMapServer(const TTestMapServer&) = delete;
    TTestMapServer& operator=(const TTestMapServer&) = delete;

    void Stop()
    {
        if (m_server)
            sIpcFreeServer(m_server);
        m_server = nullptr;
    }
    bool Started() const { return m_started; }
    std::vector<std::string> Texts()
    {
        std::lock_guard g(m_lock);
        return m_texts;
    }
    // The message that a hexadecimal payload carries.
    static QString Decoded(const std::string& payload)
    {
        return QString::fromUtf8(QByteArray::fromHex(QByteArray::fromStdString(payload)));
    }

private:
    static void Collect(void* user, const char* msg)
    {
        auto* self = static_cast<TTestMapServer*>(user);
        std::lock_guard g(self->m_lock);
        self->m_texts.emplace_back(msg);
    }

    void* m_server = nullptr;
    bool m_started = false;
    std::mutex m_lock;
    std::vector<std::string> m_texts;
};
