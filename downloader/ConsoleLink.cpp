#include "downloader/ConsoleLink.h"

#include "platform/ConsoleEndpoint.h"

#include <QEventLoop>
#include <QTimer>

bool TConsoleLink::Connect(const QString& name, int timeoutMs)
{
    if (name.isEmpty())
        return false;
    m_socket.connectToServer(name);
    return m_socket.waitForConnected(timeoutMs);
}

bool TConsoleLink::RequestClose(int message, const QByteArray& token, int timeoutMs)
{
    if (!Connected())
        return false;
    m_socket.write(Platform::FormatEndpointMessage(message, token) + '\n');
    return m_socket.waitForBytesWritten(timeoutMs);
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
