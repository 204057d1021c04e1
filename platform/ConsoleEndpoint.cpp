#include "platform/ConsoleEndpoint.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaObject>

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <vector>

namespace Platform {

namespace {
// A message is a short decimal number; anything longer is not ours.
constexpr qint64 MAX_MESSAGE_BYTES = 32;
} // namespace

QString ConsoleEndpointName(int instance, const QString& runtimeDir)
{
    QString dir = runtimeDir;
    if (!dir.endsWith('/'))
        dir += '/';
    return dir + QStringLiteral("brakovel_Orvanta_Console_") + QString::number(instance);
}

long long PeerUserId(int socketDescriptor)
{
    struct ucred cred {};
    socklen_t len = sizeof(cred);
    if (::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof(cred))
        return -1;
    return static_cast<long long>(cred.uid);
}

TConsoleEndpoint::TConsoleEndpoint(QObject* parent) : QObject(parent) {}

TConsoleEndpoint::~TConsoleEndpoint() = default;

bool TConsoleEndpoint::Listen(const QString& name)
{
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, &TConsoleEndpoint::OnNewConnection);
    if (m_server->listen(name))
        return true;
    // Left behind by a console of this number that did not end cleanly: we hold the number now.
    QLocalServer::removeServer(name);
    return m_server->listen(name);
}

QString TConsoleEndpoint::Name() const
{
    return m_server ? m_server->fullServerName() : QString();
}

void TConsoleEndpoint::OnNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (PeerUserId(static_cast<int>(socket->socketDescriptor())) != static_cast<long long>(::geteuid())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        if (socket->bytesAvailable() > 0)
            OnReadyRead(socket);
    }
}

void TConsoleEndpoint::OnReadyRead(QLocalSocket* socket)
{
    // The lines are taken whole first and handed on after this handler has returned: a receiver
    // may run a dialog with its own event loop, in which the socket can be closed and freed.
    std::vector<int> messages;
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine(MAX_MESSAGE_BYTES + 1).trimmed();
        bool ok = false;
        const int message = line.toInt(&ok);
        if (ok)
            messages.push_back(message);
    }
    if (socket->bytesAvailable() > MAX_MESSAGE_BYTES)
        socket->abort();
    for (const int message : messages)
        QMetaObject::invokeMethod(this, [this, message] { emit MessageReceived(message); }, Qt::QueuedConnection);
}

bool PostConsoleMessage(const QString& name, int message, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(QByteArray::number(message) + '\n');
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return written;
}

} // namespace Platform
