#pragma once
// The console's private message endpoint for other programs of the same user: the update
// downloader asks the console through it to close for an update (UM_CLOSE_FOR_UPDATE) or simply
// to close. It is a local socket "brakovel_Orvanta_Console_<n>" in the runtime folder, one per
// instance; a message is its number in decimal followed by a line feed, posted without reply.
// Messages from a process of another user are dropped (peer credentials of the socket), and so is
// a message without the endpoint's current close token ("<number> <token>"): the console writes
// the token into each downloader configuration, and it also lies beside the socket in
// "<name>.token", readable by the user only. A token is good for one message, then replaced.
// The main window owns the endpoint; it is created after the instance marker is held, so a
// socket file still there belongs to a console that ended and may be removed.
// A stuck or runaway local program must not exhaust the console: the endpoint keeps at most
// MaxConnections lines (a new one closes the least recently active), reads at most one message's
// worth of bytes per line (so no more than MaxConnections of them in all), and closes a line that
// has sent nothing for IdleMs (on the monotonic clock, TickCountMs); each of these says so on
// stderr, at most once a minute.

#include "platform/LimitNotice.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace Platform {

// The plain close message of a window.
inline constexpr int WM_CLOSE_MESSAGE = 0x0010;

// "<runtime dir>brakovel_Orvanta_Console_<n>".
QString ConsoleEndpointName(int instance, const QString& runtimeDir);

class TConsoleEndpoint : public QObject {
    Q_OBJECT
public:
    // One downloader runs at a time. After its one message it waits up to 30 s for the console
    // to end; the line it holds while its operator answers a question may go quiet for longer,
    // and is opened again when it has been closed.
    static constexpr std::size_t MaxConnections = 16;
    static constexpr std::uint64_t IdleMs = 60000;

    explicit TConsoleEndpoint(QObject* parent = nullptr);
    ~TConsoleEndpoint() override;

    // Starts listening under name (a full path); false when the socket cannot be made.
    bool Listen(const QString& name);
    QString Name() const;

    // The token a message must carry now; empty before Listen.
    QByteArray CloseToken() const { return m_token; }
    // True when presented is the current token, which is then replaced by a new one.
    bool AcceptCloseToken(const QByteArray& presented);

    // The lines open now.
    std::size_t ConnectionCount() const { return m_peers.size(); }

public slots:
    // The idle timer's tick: closes the lines that have sent nothing for IdleMs.
    void CloseIdleConnections();

signals:
    // A message from a process of the same user, in the window thread, always from a queued
    // call after the socket's read handler has returned.
    void MessageReceived(int message);

private:
    struct TPeer {
        QLocalSocket* socket;
        std::uint64_t lastActiveMs;
    };

    void OnNewConnection();
    void OnReadyRead(QLocalSocket* socket);
    // Takes the line out of the list (Drop also closes it).
    void Forget(QLocalSocket* socket);
    void Drop(QLocalSocket* socket);
    void Say(TLimitNotice& notice, const QString& what);

    void RenewCloseToken();

    // Declared before the server, whose sockets are its children: they leave this list as they
    // are destroyed.
    std::vector<TPeer> m_peers;
    QTimer m_idleTimer;
    TLimitNotice m_connectionsNotice, m_bytesNotice, m_idleNotice;
    std::unique_ptr<QLocalServer> m_server;
    QByteArray m_token;
};

// "<message> <token>", the line a sender writes (without the line feed).
QByteArray FormatEndpointMessage(int message, const QByteArray& token);
// The parts of such a line; false when it is not one.
bool ParseEndpointMessage(const QByteArray& line, int* message, QByteArray* token);
// The token kept beside the endpoint name; empty when there is none.
QByteArray ReadCloseToken(const QString& name);

// Posts message with token to the console listening under name; waits at most timeoutMs for the
// connection. False when no console listens there or the message could not be written.
bool PostConsoleMessage(const QString& name, int message, const QByteArray& token, int timeoutMs = 2000);
// The same with the token kept beside the endpoint.
bool PostConsoleMessage(const QString& name, int message, int timeoutMs = 2000);

// The user id of the process at the other end of a connected local socket; -1 when unknown.
long long PeerUserId(int socketDescriptor);

} // namespace Platform
