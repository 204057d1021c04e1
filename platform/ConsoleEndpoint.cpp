/*
 * Runs a local socket server through which another process of the same user can send this one a
 * number, authorised by a one-time token. Listen opens the socket and writes the token to a file
 * named after it; PostConsoleMessage reads that file and sends one line. OnNewConnection refuses
 * other users and records the socket in m_peers, OnReadyRead checks the lines and posts accepted
 * numbers as MessageReceived. Listen must come first, since the token and its file name depend on
 * the server.
 */
#include "platform/ConsoleEndpoint.h"

#include "platform/AtomicFile.h"
#include "platform/PostToThread.h"
#include "platform/TickCount.h"

#include <QFile>

#include <QLocalServer>
#include <QLocalSocket>
#include <QRandomGenerator>

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace Platform {

namespace {
// A message is a short decimal number and the token; anything longer is not ours.
constexpr qint64 MAX_MESSAGE_BYTES = 96;
// 32 bytes become 64 hex digits; with a number of at most 11 characters and a blank that is 76
// bytes, within MAX_MESSAGE_BYTES.
constexpr int TOKEN_BYTES = 32;

QString TokenFile(const QString& name)
{
    return name + QStringLiteral(".token");
}

// Compares in time independent of where the texts differ.
bool SameToken(const QByteArray& a, const QByteArray& b)
{
    // An empty token matches nothing, so neither a missing file nor an unset token lets a message
    // in.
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
    // The kernel supplies these credentials, so the peer cannot choose them; -1 equals no user id
    // once uid_t is widened.
    if (::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof(cred))
        return -1;
    return static_cast<long long>(cred.uid);
}

TConsoleEndpoint::TConsoleEndpoint(QObject* parent) : QObject(parent)
{
    // A line is closed between IdleMs and a quarter more after its last byte.
    m_idleTimer.setInterval(static_cast<int>(IdleMs / 4));
    connect(&m_idleTimer, &QTimer::timeout, this, &TConsoleEndpoint::CloseIdleConnections);
}

TConsoleEndpoint::~TConsoleEndpoint()
{
    // The token file is written only after listening began, so an endpoint that never listened has
    // none to remove.
    if (m_server && m_server->isListening())
        QFile::remove(TokenFile(m_server->fullServerName()));
}

void TConsoleEndpoint::Say(TLimitNotice& notice, const QString& what)
{
    if (notice.Due(static_cast<std::int64_t>(TickCountMs())))
        std::fprintf(stderr, "orvanta: close endpoint %s %s\n", qPrintable(Name()), qPrintable(what));
}

void TConsoleEndpoint::Forget(QLocalSocket* socket)
{
    // Runs twice for a dropped socket, from Drop and again from destroyed; the second call finds
    // nothing. The pointer is only compared, never followed, as the socket may be partly destroyed
    // by then.
    std::erase_if(m_peers, [socket](const TPeer& p) { return p.socket == socket; });
    if (m_peers.empty())
        m_idleTimer.stop();
}

void TConsoleEndpoint::Drop(QLocalSocket* socket)
{
    Forget(socket);
    // Its disconnect deletes it later.
    socket->abort();
}

void TConsoleEndpoint::CloseIdleConnections()
{
    const std::uint64_t now = TickCountMs();
    std::vector<QLocalSocket*> idle;
    // Collected first because Drop erases from m_peers, which would upset this loop. The first
    // comparison keeps the unsigned subtraction from wrapping.
    for (const TPeer& p : m_peers)
        if (now >= p.lastActiveMs && now - p.lastActiveMs >= IdleMs)
            idle.push_back(p.socket);
    if (!idle.empty())
        Say(m_idleNotice, QStringLiteral("closed connections that stayed quiet for %1 s").arg(IdleMs / 1000));
    for (QLocalSocket* socket : idle)
        Drop(socket);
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
    // Each token is good for one message: a second line with the same token is refused, and the
    // sender has to read the file again.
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
    // Both outputs are written even when the answer is false, so callers must check it first.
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
    // Has to be set before listen, which applies it to the socket.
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
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (PeerUserId(static_cast<int>(socket->socketDescriptor())) != static_cast<long long>(::geteuid())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Lines that went quiet go first, so that the limit only acts on lines still in use.
        CloseIdleConnections();
        if (m_peers.size() >= MaxConnections) {
            Say(m_connectionsNotice, QStringLiteral("is at its limit of %1 connections: the least recently active "
                                                    "ones are closed to take new ones").arg(MaxConnections));
            // Among equal times the first in m_peers goes, the one accepted earliest.
            Drop(std::min_element(m_peers.begin(), m_peers.end(), [](const TPeer& a, const TPeer& b) {
                return a.lastActiveMs < b.lastActiveMs;
            })->socket);
        }
        m_peers.push_back({ socket, TickCountMs() });
        // A running timer starts over here; the idle check this puts off was made just above.
        m_idleTimer.start();
        connect(socket, &QObject::destroyed, this, [this, socket] { Forget(socket); });
        // Qt reads no more than one message's worth ahead; the rest waits in the system's buffer.
        socket->setReadBufferSize(MAX_MESSAGE_BYTES + 1);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        // Bytes that came before readyRead was connected would otherwise wait for more to arrive.
        if (socket->bytesAvailable() > 0)
            OnReadyRead(socket);
    }
}

void TConsoleEndpoint::OnReadyRead(QLocalSocket* socket)
{
    // The lines are taken whole first and handed on after this handler has returned: a receiver
    // may run a dialog with its own event loop, in which the socket can be closed and freed.
    for (TPeer& p : m_peers)
        if (p.socket == socket)
            p.lastActiveMs = TickCountMs();
    std::vector<int> messages;
    bool tooLong = false;
    while (!tooLong && socket->canReadLine()) {
        const QByteArray line = socket->readLine(MAX_MESSAGE_BYTES + 1);
        // The read has room for 96 bytes and the line feed: 97 bytes without a line feed at the
        // end mean the line is too long.
        tooLong = !line.endsWith('\n');
        int message = 0;
        QByteArray token;
        if (!tooLong && ParseEndpointMessage(line.trimmed(), &message, &token) && AcceptCloseToken(token))
            messages.push_back(message);
    }
    // A full buffer without a line feed never satisfies canReadLine, so its size is what reveals
    // it.
    if (tooLong || socket->bytesAvailable() > MAX_MESSAGE_BYTES) {
        Say(m_bytesNotice, QStringLiteral("dropped a connection that sent more than %1 bytes without a message")
                               .arg(MAX_MESSAGE_BYTES));
        Drop(socket);
    }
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
    // True means the line was written, not that its token was accepted.
    return written;
}

} // namespace Platform
