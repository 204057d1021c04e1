#include "platform/ConsoleEndpoint.h"

#include "platform/AtomicFile.h"
#include "platform/PostToThread.h"

#include <QFile>

#include <QLocalServer>
#include <QLocalSocket>
#include <QRandomGenerator>

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <vector>

namespace Platform {

namespace {
// A message is a short decimal number and the token; anything longer is not ours.
constexpr qint64 MAX_MESSAGE_BYTES = 96;
constexpr int TOKEN_BYTES = 32;

QString TokenFile(const QString& name)
{
    return name + QStringLiteral(".token");
}

// Compares in time independent of where the texts differ.
bool SameToken(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size() || a.isEmpty())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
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

TConsoleEndpoint::~TConsoleEndpoint()
{
    if (m_server && m_server->isListening())
        QFile::remove(TokenFile(m_server->fullServerName()));
}

void TConsoleEndpoint::RenewCloseToken()
{
    quint32 words[TOKEN_BYTES / sizeof(quint32)];
    QRandomGenerator::system()->fillRange(words);
    m_token = QByteArray(reinterpret_cast<const char*>(words), sizeof(words)).toHex();
    WriteFileAtomically(TokenFile(m_server->fullServerName()), m_token, 0600);
}

bool TConsoleEndpoint::AcceptCloseToken(const QByteArray& presented)
{
    if (!SameToken(presented, m_token))
        return false;
    RenewCloseToken();
    return true;
}

QByteArray FormatEndpointMessage(int message, const QByteArray& token)
{
    return QByteArray::number(message) + ' ' + token;
}

bool ParseEndpointMessage(const QByteArray& line, int* message, QByteArray* token)
{
    const QList<QByteArray> parts = line.trimmed().split(' ');
    if (parts.size() != 2)
        return false;
    bool ok = false;
    *message = parts[0].toInt(&ok);
    *token = parts[1];
    return ok && !token->isEmpty();
}

QByteArray ReadCloseToken(const QString& name)
{
    QFile file(TokenFile(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(MAX_MESSAGE_BYTES).trimmed();
}

bool TConsoleEndpoint::Listen(const QString& name)
{
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, &TConsoleEndpoint::OnNewConnection);
    if (!m_server->listen(name)) {
        // Left behind by a console of this number that did not end cleanly: we hold the number now.
        QLocalServer::removeServer(name);
        if (!m_server->listen(name))
            return false;
    }
    RenewCloseToken();
    return true;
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
        int message = 0;
        QByteArray token;
        if (ParseEndpointMessage(line, &message, &token) && AcceptCloseToken(token))
            messages.push_back(message);
    }
    if (socket->bytesAvailable() > MAX_MESSAGE_BYTES)
        socket->abort();
    for (const int message : messages)
        PostToThreadOf(*this, [this, message] { emit MessageReceived(message); });
}

bool PostConsoleMessage(const QString& name, int message, int timeoutMs)
{
    return PostConsoleMessage(name, message, ReadCloseToken(name), timeoutMs);
}

bool PostConsoleMessage(const QString& name, int message, const QByteArray& token, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(FormatEndpointMessage(message, token) + '\n');
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return written;
}

} // namespace Platform
