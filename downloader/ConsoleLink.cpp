#include "downloader/ConsoleLink.h"

#include "platform/ConsoleEndpoint.h"

#include <QEventLoop>
#include <QTimer>

bool TConsoleLink::Connect(const QString& name, int timeoutMs)
{
    if (name.isEmpty())
        return false;
    m_name = name;
    m_socket.connectToServer(name);
    return m_socket.waitForConnected(timeoutMs);
}

bool TConsoleLink::RequestClose(int message, const QByteArray& token, int timeoutMs)
{
    // The console closes a line that stays quiet too long, and the operator may take longer
    // than that to answer the question before this request: such a line is opened again, also
    // when its close shows only as the write failing (nothing of it reached the console then).
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!Connected() && (m_name.isEmpty() || !Connect(m_name, timeoutMs)))
            return false;
        m_socket.write(Platform::FormatEndpointMessage(message, token) + '\n');
        if (m_socket.waitForBytesWritten(timeoutMs))
            return true;
        m_socket.abort();
    }
    return false;
}

bool TConsoleLink::WaitForEnd(int timeoutMs)
{
    if (m_socket.state() == QLocalSocket::UnconnectedState)
        return true;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&m_socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    limit.start(timeoutMs);
    if (m_socket.state() != QLocalSocket::UnconnectedState)
        loop.exec();
    return m_socket.state() == QLocalSocket::UnconnectedState;
}
